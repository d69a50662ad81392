#include "processor/QuarrionAudioProcessor.h"

#include "circuit/ControlMapping.h"
#include "circuit/FrameMix.h"
#include "editor/QuarrionAudioProcessorEditor.h"

namespace veltrano
{

QuarrionAudioProcessor::QuarrionAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    // Two channels, one 2x stage, polyphase IIR half-band filters, fractional latency.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>>(
        2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& entry = parameterTable[i];
        auto* p = new RK_NewFloatParameter(*this, entry.id, entry.name,
                                           juce::NormalisableRange<float>(entry.start, entry.end),
                                           entry.defaultValue, entry.label);
        parameters[i] = p;
        addParameter(p);
    }

    for (auto& flag : lockFlags)
        flag.store(0);
    isFirstPrepare = true;
    stateLoadedBeforePrepare = false;

    for (int i = 0; i < numParameters; ++i)
        applyParameterValue(i, parameter(i).getDefaultValue());

    // --- settings file and initial preset ---
    settings.settingsFileName = "Quarrion.vls";
    settings.readSettings();
    presetStore.currentPresetFile = settings.initialPresetFile;
    presetStore.refreshPrograms();
    midiRequests.setControllers(
        {settings.midiController(PluginSettings::midiPowerSetting,
                                 PluginSettings::defaultMidiPowerController),
         settings.midiController(PluginSettings::midiNextPresetSetting,
                                 PluginSettings::defaultMidiNextPresetController),
         settings.midiController(PluginSettings::midiPreviousPresetSetting,
                                 PluginSettings::defaultMidiPreviousPresetController)});
    // Applied through the state document, so it counts as a state loaded before the first
    // prepareToPlay and its values survive it.
    presetStore.findInitialPreset();
    // --- end of settings file and initial preset ---

    // Hosts hear of the program list's changes (a save, a delete, another folder).
    presetStore.onProgramsChanged = [this]
    {
        updateHostDisplay(ChangeDetails().withProgramChanged(true));
    };
    startTimer(requestIntervalMs);

    // No request at all while the settings switch the newsfeed off.
    newsfeed.start(settings.settingsPath, settings.newsfeedDisabled
                                              ? std::nullopt
                                              : NewsfeedService::forWrapper(wrapperType));
}

QuarrionAudioProcessor::~QuarrionAudioProcessor()
{
    stopTimer();
    newsfeed.stop();
    oversampler.reset();
}

//==============================================================================
void QuarrionAudioProcessor::prepareToPlay(double sampleRate, int maximumBlock)
{
    maximumBlock = juce::jmax(1, maximumBlock);
    preparedBlockSize = maximumBlock;

    // Everything the audio thread may need later is sized here: both channels for any layout,
    // the rings for HQ at this rate, and the clipper tables for both circuit rates.
    dryBuffer.setSize(2, maximumBlock);
    oversampler->initProcessing(static_cast<size_t>(maximumBlock));
    for (auto& ring : dryDelay)
        ring.reserveForRate(2.0 * sampleRate);
    if (guessTables[0].rate != sampleRate)
    {
        guessTables[0] = computeGuessTable(sampleRate);
        guessTables[1] = computeGuessTable(2.0 * sampleRate);
    }

    if (isFirstPrepare)
    {
        currentSampleRate = sampleRate;
        prepareCircuit(circuitRate());
        updateCircuitFromParameters();
        reset();

        for (int i = 0; i < numParameters; ++i)
        {
            auto& p = parameter(i);
            applyParameterValue(i, stateLoadedBeforePrepare ? p.getValue() : p.getDefaultValue());
        }
        isFirstPrepare = false;
    }
    else if (sampleRate != currentSampleRate)
    {
        std::array<float, numParameters> saved{};
        for (size_t i = 0; i < parameters.size(); ++i)
            saved[i] = parameters[i]->getValue();

        currentSampleRate = sampleRate;
        prepareCircuit(circuitRate());
        updateCircuitFromParameters();
        reset();
        for (int i = 0; i < numParameters; ++i)
            applyParameterValue(i, saved[(size_t)i]);
    }
}

void QuarrionAudioProcessor::applyParameterValue(int index, float value)
{
    // The host hears only of values that change. JUCE's VST3 wrapper hands a notification from
    // another thread to the host later, so repeating an unchanged default here would land after
    // a value the host set in between and overwrite it.
    auto& p = parameter(index);
    const bool changed = !(p.getValue() == value);
    p.setValue(value);
    if (changed)
        p.sendValueChangedMessageToListeners(value);
}

void QuarrionAudioProcessor::reset()
{
    oversampler->reset();
}

float QuarrionAudioProcessor::getOversamplerLatency() const noexcept
{
    return static_cast<float>(oversampler->getLatencyInSamples());
}

//==============================================================================
void QuarrionAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // MIDI only leaves requests for the message thread; it never reaches the sound of a block.
    midiRequests.read(midi);
    midi.clear();

    const int numSamples = buffer.getNumSamples();
    if (preparedBlockSize <= 0)
        return; // never prepared: leave the audio as the host gave it

    // A non-finite input sample would poison the oversampler and every filter state; it is
    // played as silence instead.
    const int processedInputs = juce::jmin(getTotalNumInputChannels(), buffer.getNumChannels());
    for (int c = 0; c < processedInputs; ++c)
    {
        auto* data = buffer.getWritePointer(c);
        for (int n = 0; n < numSamples; ++n)
            if (!std::isfinite(data[n]))
                data[n] = 0.0f;
    }

    // Some hosts send more samples than they announced; the buffers are sized for the
    // announced maximum, so longer blocks are processed in pieces.
    if (numSamples <= preparedBlockSize)
    {
        processPreparedBlock(buffer);
        return;
    }

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = juce::jmin(preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                       start, length);
        processPreparedBlock(piece);
    }
}

void QuarrionAudioProcessor::processPreparedBlock(juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();
    const int numChannels = buffer.getNumChannels();

    for (int c = juce::jmin(numInputs, 2); c < juce::jmin(numOutputs, numChannels); ++c)
        buffer.clear(c, 0, numSamples);

    updateCircuitFromParameters();

    // The dry copy reuses the storage sized in prepareToPlay.
    const int dryChannels = juce::jmin(numChannels, 2);
    dryBuffer.setSize(dryChannels, numSamples, false, false, true);
    for (int c = 0; c < dryChannels; ++c)
        dryBuffer.copyFrom(c, 0, buffer, c, 0, numSamples);

    const bool stereo = numInputs == 2 && numOutputs == 2 && numChannels >= 2;
    const int processed = stereo ? 2 : 1;
    if (numChannels < 1)
        return;

    processCircuitBlock(juce::dsp::AudioBlock<float>(buffer.getArrayOfWritePointers(),
                                                     static_cast<size_t>(processed), 0,
                                                     static_cast<size_t>(numSamples)));
    if (!stereo)
        for (int c = 1; c < numChannels; ++c)
            buffer.copyFrom(c, 0, buffer, 0, 0, numSamples);

    const float latency = hqActive ? getOversamplerLatency() : 0.0f;
    std::array<float*, 2> out{buffer.getWritePointer(0),
                              stereo ? buffer.getWritePointer(1) : nullptr};
    std::array<const float*, 2> dry{dryBuffer.getReadPointer(0),
                                    stereo ? dryBuffer.getReadPointer(1) : nullptr};

    mixWithDry(out.data(), dry.data(), processed, numSamples, dryDelay.data(), hqActive, latency,
               mixSmoother, powerSmoother);
    if (gateActive)
        gateWithDry(out.data(), dry.data(), processed, numSamples, sidechainFilters.data(),
                    gates.data());

    // Outputs beyond the processed ones that the circuit did not fill stay as copies above;
    // in the stereo case every output past the first two was cleared at the start.
}

void QuarrionAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer,
                                                  juce::MidiBuffer& midi)
{
    // A foot controller still switches presets and the power while the host bypasses.
    midiRequests.read(midi);
    midi.clear();
    const int numInputs = getTotalNumInputChannels();
    for (int c = numInputs; c < juce::jmin(getTotalNumOutputChannels(), buffer.getNumChannels());
         ++c)
        buffer.clear(c, 0, buffer.getNumSamples());
}

//==============================================================================
void QuarrionAudioProcessor::updateReportedLatency() noexcept
{
    const int latency = hqActive ? juce::roundToInt(getOversamplerLatency()) : 0;
    if (latency != getLatencySamples())
        setLatencySamples(latency);
}

void QuarrionAudioProcessor::processCircuitBlock(juce::dsp::AudioBlock<float> block) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    updateReportedLatency();

    if (hqActive)
    {
        // The oversampler hands back all of its channels; only those of the block come back
        // down, so a mono block runs one circuit channel, not two.
        auto up = oversampler->processSamplesUp(block);
        processCircuitChannels(up.getSubsetChannelBlock(0, block.getNumChannels()));
        oversampler->processSamplesDown(block);
    }
    else
    {
        processCircuitChannels(block);
    }
}

void QuarrionAudioProcessor::processCircuitChannels(juce::dsp::AudioBlock<float> block) noexcept
{
    const int numSamples = static_cast<int>(block.getNumSamples());
    if (block.getNumChannels() >= 2)
        processChannelPair(channels[0], block.getChannelPointer(0), channels[1],
                           block.getChannelPointer(1), numSamples, inputGainLinear,
                           outputGainLinear);
    else if (block.getNumChannels() == 1)
        processChannel(channels[0], block.getChannelPointer(0), numSamples, inputGainLinear,
                       outputGainLinear);
}

//==============================================================================
bool QuarrionAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void QuarrionAudioProcessor::setCircuitTypeIndex(float index)
{
    applyParameterValue(circuitTypeIndex, parameter(circuitTypeIndex).toNormalised(index));
}

int QuarrionAudioProcessor::getNumPrograms()
{
    return listsPresetsAsPrograms() ? juce::jmax(1, presetStore.getPrograms().size()) : 1;
}

int QuarrionAudioProcessor::getCurrentProgram()
{
    return listsPresetsAsPrograms() ? presetStore.currentProgram() : 0;
}

const juce::String QuarrionAudioProcessor::getProgramName(int index)
{
    const auto& programs = presetStore.getPrograms();
    if (!listsPresetsAsPrograms() || programs.size() == 0)
        return "Default";
    return PresetSelection::entryAt(programs.names, index);
}

void QuarrionAudioProcessor::setCurrentProgram(int index)
{
    if (!listsPresetsAsPrograms())
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
        presetStore.selectProgram(index);
    else
        midiRequests.requestProgram(index);
}

void QuarrionAudioProcessor::timerCallback()
{
    presetStore.followPresetFolder();

    using Kind = MidiRequests::PresetRequest::Kind;
    const auto request = midiRequests.takePresetRequest();
    const bool loaded =
        (request.kind == Kind::program && presetStore.selectProgram(request.program)) ||
        (request.kind == Kind::next && presetStore.stepProgram(1)) ||
        (request.kind == Kind::previous && presetStore.stepProgram(-1));

    // After a preset, which may itself set POWER.
    if (const int power = midiRequests.takePowerRequest(); power >= 0)
    {
        auto& p = parameter(powerIndex);
        p.beginChangeGesture();
        p.setValueNotifyingHost(power > 0 ? 1.0f : 0.0f);
        p.endChangeGesture();
    }

    if (loaded)
        updateHostDisplay(ChangeDetails().withProgramChanged(true));
}

void QuarrionAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement element(StateDocument::tag);
    StateDocument::write(element, *this, StateDocument::Kind::hostState);
    destData.reset();
    copyXmlToBinary(element, destData);
}

void QuarrionAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (auto element = StateDocument::parseHostState(data, sizeInBytes))
    {
        StateDocument::read(*element, *this, StateDocument::Kind::hostState);
        presetStore.hostStateRestored();
    }
}

juce::AudioProcessorEditor* QuarrionAudioProcessor::createEditor()
{
    return new QuarrionAudioProcessorEditor({*this, *this, presetStore, settings, newsfeed});
}

//==============================================================================
// How the parameters reach the circuit: preparation for a circuit rate and the per-block
// control update.

namespace
{

void prepareSmoother(CrossfadeSmoother& smoother, double rate) noexcept
{
    // A 100 Hz one-pole at the preparation rate, starting from the dry signal.
    smoother.coefficient = crossfadeCoefficient(rate);
    smoother.inputCoefficient = 1.0f - smoother.coefficient;
    smoother.current = 0.0f;
}
} // namespace

float QuarrionAudioProcessor::normalised(int index) const noexcept
{
    // A host or a document may store any float; the circuit and the crossfades only ever see
    // 0..1, and a value that is not a number counts as the parameter's default.
    const float v = parameter(index).getValue();
    if (!std::isfinite(v))
        return std::isnan(v) ? parameter(index).getDefaultValue() : (v > 0.0f ? 1.0f : 0.0f);
    return juce::jlimit(0.0f, 1.0f, v);
}

const GuessTable& QuarrionAudioProcessor::guessTableFor(double rate) noexcept
{
    for (auto& table : guessTables)
        if (table.rate == rate)
            return table;

    // Only reachable if the circuit is prepared without prepareToPlay having seen this rate;
    // the sweep is then run here rather than playing with a wrong table.
    guessTables[0] = computeGuessTable(rate);
    return guessTables[0];
}

void QuarrionAudioProcessor::prepareCircuit(double rate) noexcept
{
    const double hostRate = hqActive ? currentSampleRate : rate;
    const auto& table = guessTableFor(rate);

    for (size_t c = 0; c < channels.size(); ++c)
    {
        dryDelay[c].prepare(rate);
        prepareGate(gates[c], sidechainFilters[c], hostRate);
        prepareChannel(channels[c], rate, circuitIndex.load(), table);
    }

    prepareSmoother(powerSmoother, rate);
    prepareSmoother(mixSmoother, rate);
}

void QuarrionAudioProcessor::updateCircuitFromParameters() noexcept
{
    const bool hqWanted = normalised(hqIndex) != 0.0f;
    if (hqWanted != hqActive)
    {
        hqActive = hqWanted;
        oversampler->reset();
        prepareCircuit(circuitRate());
    }

    // Cleared before reading, so a write that lands during this update triggers the next one.
    if (!parametersChanged.exchange(false))
        return;

    ControlValues values;
    for (int i = 0; i < numParameters; ++i)
        values[(size_t)i] = normalised(i);
    const ControlSettings settings = mapControls(values);

    if (powerSmoother.target != settings.powerTarget)
        powerSmoother.target = settings.powerTarget;

    const int index = settings.circuitVariant;
    if (index != appliedCircuitIndex)
    {
        const auto& table = guessTableFor(channels[0].rate);
        for (auto& channel : channels)
            selectVariant(channel, index, table);

        circuitIndex.store(index);
        namedCircuitIndex.store(index);
        appliedCircuitIndex = index;

        for (auto& channel : channels)
            restartFadeIn(channel);
    }

    for (auto& channel : channels)
        setCircuitControls(channel, settings);

    inputGainLinear = settings.inputGainLinear;
    outputGainLinear = settings.outputGainLinear;

    gateActive = settings.gateActive;
    for (auto& g : gates)
        g.threshold = settings.gateThreshold;

    if (mixSmoother.target != settings.mixTarget)
        mixSmoother.target = settings.mixTarget;
}

juce::String QuarrionAudioProcessor::getCircuitName() const
{
    const int index = namedCircuitIndex.load();
    if (index < 0)
        return {};
    return variantNameOf(index);
}

} // namespace veltrano
