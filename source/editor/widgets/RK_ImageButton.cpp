/*
 * Draws JUCE's image button into offscreen pictures at physical pixel size. Each picture is cached
 * with its source image, size and drawn state, so rescaling happens only when one of these
 * changes. A popup-menu click on a lockable button opens the lock menu instead of pressing it. The
 * help bubble follows the pointer; wheel and key input are ignored.
 */
#include "editor/widgets/RK_ImageButton.h"

#include "editor/widgets/LockMenu.h"

namespace veltrano
{

RK_ImageButton::RK_ImageButton() = default;

RK_ImageButton::~RK_ImageButton() = default;

void RK_ImageButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    // The number of physical pixels per logical pixel on the target.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A 100×50 button at density 2 needs a 200×100 picture.
    const int w = juce::roundToInt((float)getWidth() * density);
    const int h = juce::roundToInt((float)getHeight() * density);
    if (w <= 0 || h <= 0)
        return;

    // The image is chosen in this order: down or toggled, then over, then normal. Because it is
    // part of the cache key, swapping an image misses the cache.
    const auto source = (isDown() || getToggleState()) ? getDownImage()
                        : isOver()                     ? getOverImage()
                                                       : getNormalImage();
    const bool toggled = getToggleState(), enabled = isEnabled();
    auto matches = [&](const Picture& p)
    {
        return p.source == source && p.width == w && p.height == h && p.over == over &&
               p.down == down && p.toggled == toggled && p.enabled == enabled;
    };
    auto found = std::find_if(pictures.begin(), pictures.end(), matches);

    if (found == pictures.end())
    {
        // Another size or other images: the old pictures will not be drawn again.
        if (!pictures.empty() &&
            (pictures.front().width != w || pictures.front().height != h || pictures.size() >= 8))
            pictures.clear();
        Picture p{source,  juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType()),
                  w,       h,
                  over,    down,
                  toggled, enabled};
        {
            juce::Graphics pg(p.picture);
            // Scaling by density lets JUCE paint in logical coordinates while filling the whole
            // physical picture.
            pg.addTransform(juce::AffineTransform::scale(density));
            juce::ImageButton::paintButton(pg, over, down);
        }
        // Counts cache misses only.
        ++timesRendered;
        pictures.push_back(std::move(p));
        found = std::prev(pictures.end());
    }

    // At density 1 the picture maps one pixel to one pixel. Otherwise it is shrunk by 1/density,
    // so each picture pixel lands on one device pixel.
    if (density == 1.0f)
        g.drawImageAt(found->picture, 0, 0);
    else
        g.drawImageTransformed(found->picture, juce::AffineTransform::scale(1.0f / density));
}

juce::Component* RK_ImageButton::getHelpBubble() const
{
    return help.getBubble();
}

void RK_ImageButton::mouseEnter(const juce::MouseEvent& e)
{
    help.pointerEntered();
    // While help is enabled, the entry is not passed to the button.
    if (!helpEnabled)
        juce::ImageButton::mouseEnter(e);
}

void RK_ImageButton::mouseExit(const juce::MouseEvent& e)
{
    help.pointerLeft();
    juce::ImageButton::mouseExit(e);
}

void RK_ImageButton::mouseDown(const juce::MouseEvent& e)
{
    // A popup-menu click on a lockable button opens the lock menu and never reaches the button as
    // a press.
    if (e.mods.isPopupMenu() && lockable)
        showLockMenu(*this);
    else
        juce::ImageButton::mouseDown(e);
}

void RK_ImageButton::mouseDrag(const juce::MouseEvent& e)
{
    // When ignoreDrag is set, drags never reach the button.
    if (!ignoreDrag)
        juce::ImageButton::mouseDrag(e);
}

void RK_ImageButton::mouseUp(const juce::MouseEvent& e)
{
    // The release of the click that opened the lock menu is no click.
    if (e.mods.isPopupMenu() && lockable)
        return;
    juce::ImageButton::mouseUp(e);
}

void RK_ImageButton::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

bool RK_ImageButton::keyPressed(const juce::KeyPress&, juce::Component*)
{
    // Returning false leaves keys to other listeners.
    return false;
}

} // namespace veltrano
