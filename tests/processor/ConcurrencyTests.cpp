// The processor's threads at once: the audio thread plays while a host thread automates every
// parameter and the message thread saves and restores states and loads presets (the roles of
// the host and of the editor's timer); the states differ in HQ, circuit and gate, so the audio
// thread re-prepares while the others write. Run under ThreadSanitizer (QUARRION_SANITIZE=thread)
// it also proves the sharing clean.

#include "support/ProcessorRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace veltrano;
using namespace veltrano::test;

TEST(Concurrency, AudioPlaysOnWhileOtherThreadsAutomateRestoreAndLoadPresets)
{
    ProcessorRig rig;
    rig.prepare(48000.0, 256);

    const juce::TemporaryFile presetFile(".vlp");
    ASSERT_TRUE(presetFile.getFile().replaceWithText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quarrion_Preset presetName=\"Lead\" "
        "Power=\"1.0\" Gain=\"0.9\" Bass=\"0.4\" Contour=\"0.7\" Treble=\"0.6\" Volume=\"0.5\" "
        "Mix=\"1.0\" HQ=\"1.0\" NoiseGate=\"0.2\" CircuitType=\"2\"/>\r\n"));

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> nonFinite{0};

    std::thread audio(
        [&]
        {
            const auto signal = guitarLikeSignal(48000.0, 0.5);
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            for (size_t start = 0; !stop.load(); start = (start + 256) % (signal.size() - 256))
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom(c, 0, signal.data() + start, 256);
                rig.processor.processBlock(buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < 256; ++n)
                        if (!std::isfinite(buffer.getSample(c, n)))
                            ++nonFinite;
                ++blocks;
            }
        });

    std::thread automation(
        [&]
        {
            juce::Random random(3);
            while (!stop.load())
            {
                const int index = random.nextInt(numParameters);
                rig.processor.parameter(index).setValue(random.nextFloat());
                std::this_thread::yield();
            }
        });

    // Two states far apart: HQ, circuit, gate and every knob differ.
    auto stateWith = [](float hq, float circuit, float gate, float knobs)
    {
        ProcessorRig source;
        for (int i = 0; i < numParameters; ++i)
            source.set(i, knobs);
        source.set(powerIndex, 1.0f);
        source.set(hqIndex, hq);
        source.set(gateIndex, gate);
        source.processor.setCircuitTypeIndex(circuit);
        juce::MemoryBlock block;
        source.processor.getStateInformation(block);
        return block;
    };
    const auto stateA = stateWith(1.0f, 2.0f, 0.4f, 0.8f);
    const auto stateB = stateWith(0.0f, 0.0f, 0.0f, 0.2f);

    // This thread plays the message thread.
    juce::MemoryBlock state;
    for (int i = 0; i < 200 || blocks.load() < 100; ++i)
    {
        const auto& next = i % 2 ? stateA : stateB;
        rig.processor.setStateInformation(next.getData(), (int)next.getSize());
        rig.processor.getStateInformation(state);
        rig.processor.setStateInformation(state.getData(), (int)state.getSize());
        rig.processor.presetStore.loadPresetFile(presetFile.getFile().getFullPathName());
        for (int p = 0; p < numParameters; ++p)
            rig.processor.parameter(p).getCurrentValueAsText();
    }

    stop.store(true);
    audio.join();
    automation.join();
    EXPECT_GE(blocks.load(), 100);
    EXPECT_EQ(nonFinite.load(), 0);

    // Whatever the interleaving was, the last restore is what the next block plays.
    rig.processor.setStateInformation(stateA.getData(), (int)stateA.getSize());
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    rig.processor.processBlock(buffer, midi);
    EXPECT_TRUE(rig.processor.isHqActive());
    EXPECT_TRUE(rig.processor.isGateActive());
    EXPECT_EQ(rig.processor.circuitIndex.load(), 2);
    EXPECT_NEAR(rig.processor.getChannel(0).stageA.gain, 1.0 + 80000.0 / 3300.0, 1e-3)
        << "GAIN 0.8";
    EXPECT_NEAR(rig.processor.getChannel(1).stageA.gain, 1.0 + 80000.0 / 3300.0, 1e-3);
}
