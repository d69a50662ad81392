#pragma once

#include "circuit/CircuitChannel.h"
#include "circuit/CrossfadeSmoother.h"
#include "circuit/DiodeClipper.h"
#include "circuit/DryDelayLine.h"
#include "circuit/GateSidechainFilter.h"
#include "circuit/NoiseGate.h"
#include "newsfeed/RK_NewsfeedProcessor.h"
#include "presets/PresetStore.h"
#include "processor/MidiRequests.h"
#include "state/EditorState.h"
#include "state/ParameterTable.h"
#include "state/RK_NewFloatParameter.h"
#include "state/StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace veltrano
{

// The host-facing processor: parameters, the processing frame around the circuit (mix, power
// crossfade, latency-compensated dry path, HQ oversampling) and the saved state.
// The editor talks to the instance through its EditorState; documents and the preset store
// through its StateDocument::Target.
class QuarrionAudioProcessor : public juce::AudioProcessor,
                               public EditorState,
                               public StateDocument::Target,
                               private ParameterOwner,
                               private juce::Timer
{
public:
    QuarrionAudioProcessor();
    ~QuarrionAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Quarrion"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool canAddBus(bool) const override { return false; }
    bool canRemoveBus(bool) const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    // MIDI in: program changes and control changes from a foot controller (MidiRequests).
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return nullptr; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The programs are the presets in the preset menu's order; with none there is one,
    // "Default" (VST3 validators reject a program without a name). The LV2 lists "Default" only:
    // its programs are written into the bundle when it is built.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    // Loads the preset as the preset menu does; off the message thread, within the next timer
    // tick.
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    //==============================================================================
    // What the state document writes and applies.
    RK_NewFloatParameter& parameter(int index) const override { return *parameters[(size_t)index]; }
    // setValue, and a notification to the host only when the value changes.
    void applyParameterValue(int index, float value) override;
    // Sets MODS to a circuit index (in real units) and tells the host.
    void setCircuitTypeIndex(float index) override;
    EditorState& editorState() override { return *this; }
    void documentArriving() override { stateLoadedBeforePrepare = isFirstPrepare; }
    void documentVersionRead(int major, int minor, int revision) override
    {
        loadedMajorVersion = major;
        loadedMinorVersion = minor;
        loadedRevisionVersion = revision;
    }

    bool haveParametersChanged() const noexcept { return parametersChanged.load(); }

    // Name of the circuit variant applied last; the text the host shows for MODS.
    juce::String getCircuitName() const override;

    //==============================================================================
    // --- settings record and preset bookkeeping (message thread only) ---
    PluginSettings settings;
    // currentPresetFile, initPresetFile, lastPresetIndex, presetModified and the preset actions.
    PresetStore presetStore{*this, settings};
    // --- end of settings record and preset bookkeeping ---

    // How often the message thread acts on MIDI requests and follows the preset folder.
    static constexpr int requestIntervalMs = 20;
    // The audio thread's record of MIDI requests (the controllers come from the settings).
    MidiRequests midiRequests;

    // The news fetched once per instance and their read state (message thread, apart from the
    // fetch on its own thread).
    RK_NewsfeedProcessor newsfeed;

    int loadedMajorVersion = 0;
    int loadedMinorVersion = 0;
    int loadedRevisionVersion = 0;

    //==============================================================================
    // Read-only views for tests and tools.
    bool isHqActive() const noexcept { return hqActive; }
    bool isGateActive() const noexcept { return gateActive; }
    bool isStateLoadedBeforePrepare() const noexcept { return stateLoadedBeforePrepare; }
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    float getInputGainLinear() const noexcept { return inputGainLinear; }
    float getOutputGainLinear() const noexcept { return outputGainLinear; }
    const CircuitChannel& getChannel(int index) const { return channels[(size_t)index]; }
    const NoiseGate& getGate(int index) const { return gates[(size_t)index]; }
    const CrossfadeSmoother& getPowerSmoother() const noexcept { return powerSmoother; }
    const CrossfadeSmoother& getMixSmoother() const noexcept { return mixSmoother; }
    float getOversamplerLatency() const noexcept;

private:
    void parameterWritten() noexcept override { parametersChanged.store(true); }
    // Acts on MIDI requests and follows the preset folder.
    void timerCallback() override;
    bool listsPresetsAsPrograms() const noexcept { return wrapperType != wrapperType_LV2; }

    //==============================================================================
    // The rate the circuit runs at: the host rate, doubled while HQ is on.
    double circuitRate() const noexcept
    {
        return hqActive ? currentSampleRate * 2.0 : currentSampleRate;
    }
    void prepareCircuit(double rate) noexcept;
    void updateCircuitFromParameters() noexcept;
    float normalised(int index) const noexcept;
    void processCircuitBlock(juce::dsp::AudioBlock<float> block) noexcept;
    void processCircuitChannels(juce::dsp::AudioBlock<float> block) noexcept;
    void processPreparedBlock(juce::AudioBuffer<float>& buffer) noexcept;
    void updateReportedLatency() noexcept;
    const GuessTable& guessTableFor(double rate) noexcept;

    //==============================================================================
    bool isFirstPrepare = false;
    bool stateLoadedBeforePrepare = false;
    std::array<RK_NewFloatParameter*, numParameters> parameters{};

    int appliedCircuitIndex = -1;
    std::atomic<int> namedCircuitIndex{-1};

    float inputGainLinear = 1.0f;
    float outputGainLinear = 1.0f;
    CrossfadeSmoother powerSmoother;
    CrossfadeSmoother mixSmoother;

    juce::AudioBuffer<float> dryBuffer;
    std::array<DryDelayLine, 2> dryDelay;
    double currentSampleRate = 44100.0;
    int preparedBlockSize = 0;

    std::atomic<bool> parametersChanged{true};

    std::array<CircuitChannel, 2> channels;
    std::array<NoiseGate, 2> gates;
    std::array<GateSidechainFilter, 2> sidechainFilters;
    bool gateActive = false;

    // Clipper start-up tables for the host rate and twice the host rate, computed in
    // prepareToPlay so that HQ switches and circuit changes only copy them.
    std::array<GuessTable, 2> guessTables;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    bool hqActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuarrionAudioProcessor)
};

} // namespace veltrano
