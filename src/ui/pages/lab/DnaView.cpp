#include "ui/pages/lab/DnaView.h"

#include "lab/LabDirections.h"
#include "ui/pages/lab/LabDrawing.h"

TavrinLab::DnaView::DnaView (TavrinAudioProcessor& processor) : tree (processor)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &onButton, &aiButton, &evolveButton, &seedButton,
                                                                        &originalButton, &amountSlider, &envButton,
                                                                        &audioButton, &keysButton })
        addAndMakeVisible (c);
    for (auto& b : lockButtons)
        addAndMakeVisible (b);

    tree.onChanged = [this] { repaint(); };
    tree.onOptionsChanged = [this] { syncOptions(); };

    onButton.onClick = [this] { tree.setOn (onButton.getToggleState()); };
    evolveButton.onClick = [this] {
        tree.evolveOn = evolveButton.getToggleState();
        tree.evolveTimer = 0.0f;
    };
    seedButton.onClick = [this] { tree.startTree(); };
    originalButton.onClick = [this] {
        if (onOriginal)
            onOriginal();
    };
    amountSlider.onChange = [this] (float v) { tree.amount = v; };
    envButton.onClick = [this] { tree.setEnvOn (envButton.getToggleState()); };
    audioButton.onClick = [this] { tree.audioOn = audioButton.getToggleState(); };
    keysButton.onClick = [this] { tree.keysOn = keysButton.getToggleState(); };
    for (size_t i = 0; i < lockButtons.size(); ++i)
        lockButtons[i].onClick = [this, i] { tree.locks[i] = lockButtons[i].getToggleState(); };

    syncOptions();
}

TavrinLab::DnaView::~DnaView()
{
    tree.onChanged = nullptr;
    tree.onOptionsChanged = nullptr;
}

void TavrinLab::DnaView::syncOptions()
{
    onButton.setToggleState (tree.on, juce::dontSendNotification);
    const juce::String onText = tree.on ? "ON" : "OFF";
    if (onButton.getButtonText() != onText)
        onButton.setButtonText (onText);
    evolveButton.setToggleState (tree.evolveOn, juce::dontSendNotification);

    aiButton.setButtonText ("AI: " + labDirectionName (tree.aiMode));
    aiButton.colour = labDirectionColour (tree.aiMode);
    aiButton.repaint();

    for (juce::Component* c : std::initializer_list<juce::Component*> { &aiButton, &evolveButton, &seedButton, &originalButton,
                                                                        &amountSlider, &envButton, &audioButton, &keysButton })
        c->setEnabled (tree.on);
    for (auto& b : lockButtons)
        b.setEnabled (tree.on);
    repaint();
}

void TavrinLab::DnaView::update (float labTime, float dt, float level)
{
    tree.update (labTime, dt, level);
}

LabVec3 TavrinLab::DnaView::nodeDrawPosition (int i) const
{
    if (! tree.isValid (i))
        return {};
    if (tree.drawPos.size() == tree.nodes.size())
        return tree.drawPos[(size_t) i];
    return tree.nodes[(size_t) i].position;
}

void TavrinLab::DnaView::drawStrand (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width,
                                     float phase, float alpha) const
{
    const auto& c = tree.camera;
    drawLabStrand (g, points, width, phase, alpha, { c.areaX, c.areaY, c.areaW, c.areaH });
}

void TavrinLab::DnaView::drawTip (juce::Graphics& g, juce::Point<float> point, float size, float alpha, juce::Colour colour)
{
    drawLabTip (g, point, size, alpha, colour);
}

void TavrinLab::DnaView::paint (juce::Graphics& g)
{
    // The tree's own drawing (strands, tips, labels, hint) belongs to the view's painter; until
    // then the view shows its background.
    drawLabStarfield (g, getLocalBounds().toFloat(), tree.labTime);
}

void TavrinLab::DnaView::resized()
{
    // A plain row of controls along the top; the tree area is the rest.
    auto area = getLocalBounds().reduced (4);
    auto row = area.removeFromTop (20);
    const int n = 13;
    const int w = std::max (1, row.getWidth() / n);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &onButton, &aiButton, &evolveButton, &seedButton,
                                                                        &originalButton, &envButton, &audioButton,
                                                                        &keysButton })
        c->setBounds (row.removeFromLeft (w).reduced (1, 0));
    for (auto& b : lockButtons)
        b.setBounds (row.removeFromLeft (w).reduced (1, 0));
    amountSlider.setBounds (row.reduced (1, 0));

    auto& c = tree.camera;
    c.areaX = (float) area.getX();
    c.areaY = (float) area.getY();
    c.areaW = (float) area.getWidth();
    c.areaH = (float) area.getHeight();
}

void TavrinLab::DnaView::EnvButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    LabButton::paintButton (g, highlighted, down);

    const float H = (float) getHeight();
    const float b = std::max (H - 12.0f, 0.0f) + 6.0f;
    const float s = 0.45f * std::max (H - 12.0f, 0.0f) + 6.0f;
    juce::Path glyph;
    glyph.startNewSubPath (5, b);
    glyph.lineTo (7.4f, 6);
    glyph.lineTo (10.4f, s);
    glyph.lineTo (14, s);
    glyph.lineTo (17, b);
    g.setColour (labAlpha (colour, ! isEnabled() ? 0.3f : getToggleState() ? 1.0f : 0.6f));
    g.strokePath (glyph, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
