// The one state document, "Quarrion_Preset": the host state wraps it in JUCE's binary envelope,
// a preset file holds it as text.

#include "state/StateDocument.h"

#include "state/ComponentStateCheck.h"
#include "state/XmlTextFormat.h"

#include "state/ParameterTable.h"

namespace veltrano
{
namespace
{
// A normalised value from a document. Hand-edited or damaged documents must not drive the
// circuit with an infinite or out-of-range control: values are limited to 0..1, and one that
// is not a number counts as missing.
float documentValue(const juce::XmlElement& element, const juce::String& key, float fallback)
{
    if (!element.hasAttribute(key))
        return fallback;
    const double value = element.getStringAttribute(key).getDoubleValue();
    if (!std::isfinite(value))
        return fallback;
    return static_cast<float>(juce::jlimit(0.0, 1.0, value));
}

// A choice's index from a document, limited to the parameter's range.
int documentChoice(const juce::XmlElement& element, const ParameterInfo& entry,
                   const RK_NewFloatParameter& p)
{
    const int index = element.getStringAttribute(entry.attribute).getIntValue();
    return juce::jlimit(0, juce::roundToInt(p.range.end), index);
}

// Host states list the locked parameters by their attributes, separated by spaces.
constexpr const char* lockedAttribute = "lockedParameters";

bool isLocked(const EditorState& editor, int index)
{
    return parameterTable[(size_t)index].lockable && editor.lockFlags[(size_t)index].load() != 0;
}

// Whether reading a document of this kind sets the parameter.
bool documentSets(const EditorState& editor, int index, StateDocument::Kind kind)
{
    if (!parameterTable[(size_t)index].recalledByPresets)
        return false;
    return kind == StateDocument::Kind::hostState || !isLocked(editor, index);
}
} // namespace

void StateDocument::write(juce::XmlElement& element, Target& target, Kind kind)
{
    auto& editor = target.editorState();
    element.setAttribute("presetName", editor.presetName);
    element.setAttribute("majorVersion", 1);
    element.setAttribute("minorVersion", 0);
    element.setAttribute("revisionVersion", 0);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& entry = parameterTable[(size_t)i];
        const auto& p = target.parameter(i);
        if (entry.kind == ControlKind::choice)
            element.setAttribute(entry.attribute, juce::roundToInt(p.getRealValue()));
        else
            element.setAttribute(entry.attribute, static_cast<double>(p.getValue()));
    }

    if (kind == Kind::hostState)
    {
        element.setAttribute("newCurrentWidth", editor.savedEditorWidth.load());
        element.setAttribute("newCurrentHeight", editor.savedEditorHeight.load());
        element.setAttribute("isHQ", static_cast<double>(target.parameter(hqIndex).getValue()));

        juce::StringArray locked;
        for (int i = 0; i < numParameters; ++i)
            if (isLocked(editor, i))
                locked.add(parameterTable[(size_t)i].attribute);
        if (!locked.isEmpty())
            element.setAttribute(lockedAttribute, locked.joinIntoString(" "));
    }
}

void StateDocument::read(const juce::XmlElement& element, Target& target, Kind kind)
{
    target.documentArriving();

    // Tag case is ignored, as it always was; hasTagName would object to a difference.
    if (!element.getTagName().equalsIgnoreCase(tag))
        return;

    auto& editor = target.editorState();
    editor.presetName = element.getStringAttribute("presetName");
    target.documentVersionRead(element.getStringAttribute("majorVersion").getIntValue(),
                               element.getStringAttribute("minorVersion").getIntValue(),
                               element.getStringAttribute("revisionVersion").getIntValue());

    if (kind == Kind::hostState)
    {
        const int width = element.getStringAttribute("newCurrentWidth").getIntValue();
        if (element.hasAttribute("newCurrentWidth") && width >= 1)
            editor.savedEditorWidth.store(width);
        const int height = element.getStringAttribute("newCurrentHeight").getIntValue();
        if (element.hasAttribute("newCurrentHeight") && height >= 1)
            editor.savedEditorHeight.store(height);

        // Notified like every other value, so the host's view of HQ follows the restore.
        target.applyParameterValue(hqIndex, documentValue(element, "isHQ", 0.0f));

        // The session's locks; a state without any has none.
        const auto locked =
            juce::StringArray::fromTokens(element.getStringAttribute(lockedAttribute), " ", {});
        for (int i = 0; i < numParameters; ++i)
        {
            const auto& entry = parameterTable[(size_t)i];
            editor.lockFlags[(size_t)i].store(entry.lockable && locked.contains(entry.attribute));
        }
    }

    const auto values = valuesAfterReading(element, target, kind);
    for (int i = 0; i < numParameters; ++i)
    {
        if (!documentSets(editor, i, kind))
            continue;
        const auto& entry = parameterTable[(size_t)i];
        if (entry.kind == ControlKind::choice)
            target.setCircuitTypeIndex(
                static_cast<float>(documentChoice(element, entry, target.parameter(i))));
        else
            target.applyParameterValue(i, values[(size_t)i]);
    }
}

StateDocument::Values StateDocument::valuesAfterReading(const juce::XmlElement& element,
                                                        Target& target, Kind kind)
{
    auto values = currentValues(target);
    if (!element.getTagName().equalsIgnoreCase(tag))
        return values;

    auto& editor = target.editorState();
    for (int i = 0; i < numParameters; ++i)
    {
        if (!documentSets(editor, i, kind))
            continue;
        const auto& entry = parameterTable[(size_t)i];
        auto& p = target.parameter(i);
        values[(size_t)i] =
            entry.kind == ControlKind::choice
                ? p.toNormalised(static_cast<float>(documentChoice(element, entry, p)))
                : documentValue(element, entry.attribute, p.getDefaultValue());
    }
    return values;
}

StateDocument::Values StateDocument::currentValues(Target& target)
{
    Values values{};
    for (int i = 0; i < numParameters; ++i)
        values[(size_t)i] = target.parameter(i).getValue();
    return values;
}

std::unique_ptr<juce::XmlElement> StateDocument::parseHostState(const void* data, int sizeInBytes)
{
    // JUCE's envelope: magic, text length, text, a zero byte. JUCE's own reader accepts a length
    // running past the data; that is a truncated state and is refused here.
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;

    const auto length = juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (length == 0 || length > static_cast<juce::uint32>(sizeInBytes - 8))
        return nullptr;
    // A lead byte at the end would have JUCE's text handling read past the data.
    const auto* text = static_cast<const char*>(data) + 8;
    if (!veltrano::isValidUtf8(text, length))
        return nullptr;

    return parse(juce::String::fromUTF8(text, static_cast<int>(length)));
}

std::unique_ptr<juce::XmlElement> StateDocument::parse(const juce::String& text)
{
    // JUCE's parser hands back what it read when the text simply stops, without an error; a
    // document cut off part-way would then reset every parameter it no longer mentions. So the
    // text must also end where the root element closes.
    if (!veltrano::xmlTextIsSafeToParse(text))
        return nullptr;
    juce::XmlDocument document(text);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty() ||
        !veltrano::xmlNumbersAreSafeToRead(*element, {"presetName"}))
        return nullptr;

    const auto end = text.trimEnd();
    const bool closedByTag = end.endsWithIgnoreCase("</" + element->getTagName() + ">");
    const bool closedEmpty = element->getNumChildElements() == 0 && end.endsWith("/>");
    if (!closedByTag && !closedEmpty)
        return nullptr;
    return element;
}
} // namespace veltrano
