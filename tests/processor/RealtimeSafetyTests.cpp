// Counts heap allocations made while processBlock runs (in a program of its own, since the
// counter replaces the global operator new).

#include "support/AllocationCounter.h"
#include "support/ProcessorRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

TEST(RealtimeSafety, ProcessBlockNeverAllocatesThroughAutomationVariantChangesHqSwitchesAndMidi)
{
    for (double rate : {44100.0, 96000.0})
        for (int block : {1, 64, 512})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, block " << block);
            ProcessorRig rig;
            rig.prepare(rate, block);
            const auto signal = guitarLikeSignal(rate, 0.2);
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            juce::Random random(7);

            const int blocks = juce::jmax(200, (int)(rate * 0.5) / block);
            long seen = 0;
            for (int i = 0; i < blocks; ++i)
            {
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < block; ++n)
                        buffer.setSample(c, n,
                                         signal[(size_t)((i * block + n) % (int)signal.size())]);

                // Host automation between blocks, as a host thread would write it.
                rig.set(random.nextInt(9), random.nextFloat());
                rig.set(gateIndex, random.nextFloat() * 0.5f);
                if (i % 7 == 3)
                    rig.processor.setCircuitTypeIndex((float)random.nextInt(4));
                if (i % 11 == 5)
                    rig.set(hqIndex,
                            rig.processor.parameter(hqIndex).getValue() == 0.0f ? 1.0f : 0.0f);

                // A foot controller at work: program and control changes, and a long
                // system-exclusive message that must not be copied.
                midi.clear();
                midi.addEvent(juce::MidiMessage::programChange(1, i % 5), 0);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 80, (i % 2) * 127), block / 2);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 81 + i % 2, 127), block - 1);
                const juce::uint8 sysex[64] = {};
                midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), 0);

                const AllocationScope scope;
                rig.processor.processBlock(buffer, midi);
                seen += scope.count();
            }
            EXPECT_EQ(seen, 0);
        }
}
