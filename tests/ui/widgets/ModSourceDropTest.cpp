// A modulation source dropped twice, then a second source, on each place that adds slots:
// the knob and the slider take drops by their own rules (the matrix decides both), the
// matrix list takes no drops and adds through "+ Add".

#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mod/MatrixList.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModDropSlider.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <functional>

namespace modSourceDropTest
{

namespace
{
    struct Route { int source; juce::String dest; float amount; };

    juce::DragAndDropTarget::SourceDetails drag (int source)
    {
        return { juce::var ("modsrc:" + juce::String (source)), nullptr, {} };
    }

    struct ModSourceDropTest : WidgetFixture
    {
        std::vector<Route> routes() const
        {
            std::vector<Route> out;
            for (const auto& s : processor->modMatrix().slots())
                out.push_back ({ s.source, processor->modMatrix().destinations()[(size_t) s.dest].id, s.amount });
            return out;
        }

        static juce::String describe (const std::vector<Route>& list)
        {
            juce::String text;
            for (const auto& r : list)
                text << r.source << ">" << r.dest << "@" << juce::String (r.amount, 2) << " ";
            return text;
        }
    };
}

TEST_F (ModSourceDropTest, EachDropTargetGivesItsSlots)
{
    struct Case
    {
        const char* name;
        std::function<void (TavrinAudioProcessor&, int source)> drop;
        std::vector<Route> afterTwice, afterSecondSource;
    };

    const Case cases[] = {
        { "knob",
          [] (TavrinAudioProcessor& p, int source)
          {
              Knob knob (p, "fltCutoff", "CUTOFF", juce::Colours::orange);
              knob.itemDropped (drag (source));
          },
          { { 0, "fltCutoff", 0.5f } },
          { { 0, "fltCutoff", 0.5f }, { 16, "fltCutoff", 0.0f } } },
        { "slider",
          [] (TavrinAudioProcessor& p, int source)
          {
              ModDropSlider slider (p);
              slider.setDestination ("fltCutoff");
              slider.itemDropped (drag (source));
          },
          { { 0, "fltCutoff", 0.5f } },
          { { 0, "fltCutoff", 0.5f }, { 16, "fltCutoff", 0.5f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor = std::make_unique<TavrinAudioProcessor>();
        c.drop (*processor, 0);
        c.drop (*processor, 0);
        EXPECT_EQ (describe (routes()), describe (c.afterTwice));
        c.drop (*processor, 16);
        EXPECT_EQ (describe (routes()), describe (c.afterSecondSource));
    }

    // The matrix list is no drop target; "+ Add" twice adds LFO 1 to the first two candidates.
    processor = std::make_unique<TavrinAudioProcessor>();
    MatrixList list (*processor);
    list.addSlot();
    list.addSlot();
    EXPECT_EQ (describe (routes()), describe ({ { 0, "osc1Pos", 0.3f }, { 0, "fltCutoff", 0.3f } }));
}

} // namespace modSourceDropTest
