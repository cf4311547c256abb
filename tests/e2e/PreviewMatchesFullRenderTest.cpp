// Every plug-in, at work on the built-in sample frame, rendered at a half
// and a third of the resolution as a host renders previews: each preview
// shows the full render's picture reduced (a premultiplied box), within a
// mean of a few 8-bit levels. So does every other choice of every pop-up
// the plug-in declares, set on top of its at-work row.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TamrelHost/SampleLayers.h"
#include "support/AtWorkInstance.h"
#include "support/AtWorkSettings.h"
#include "support/LoadedPlugin.h"
#include "support/PopupChoices.h"
#include "support/ReducedCompare.h"

using namespace TamrelHost;
using TamrelTest::AtWork;

namespace {

const int kWidth = 640;
const int kHeight = 360;

// Mean difference allowed at a reduced resolution, in 8-bit levels.
const double kBound = 6.0;

// Plug-ins (by name, for their row and every pop-up choice on top of it)
// and single choices (by "Plugin: Pop-up=Choice") whose maths cannot meet
// kBound on the sample frame, and why.
struct Allowance {
    double half, third;
    const char* reason;
};
const std::map<std::string, Allowance> kAllowances = {
    {"Norrable", {6.0, 8.0,
                  "one sample of the layer per cell sizes each dot: in the one-pixel checker and lines a reduced "
                  "frame samples grey where the full one samples black or white, and at the soft shape's rim a "
                  "sample turning from transparent (no dot) to nearly transparent (the largest dot) flips a whole "
                  "dot"}},
    {"Ospreth", {11.0, 12.5,
                 "wave lines 0.5 to 5 pixels thick, 6 apart, are 1 to 3 pixels apart in a reduced frame, sampled "
                 "once per pixel where the reference averages them; and the brightness steps of the one-pixel "
                 "checker and lines fall on their grey average"}},
    {"Tilvane", {6.0, 7.5,
                 "16-pixel cells are 5 1/3 pixels at a third: a reduced pixel across a cell edge takes one cell's "
                 "colour where the reference averages both (triangles have a diagonal edge more, the radial "
                 "transitions' edge runs across cells), and each cell's colour is one sample of the layer, grey in "
                 "the one-pixel checker"}},
    {"Jorvale: Fill Type=Solid Color",
     {9.5, 10.0,
      "Overlay (the row's blend) is not linear: on the sample frame's one-pixel checker the full render gives "
      "overlay(black)=black and overlay(white)=white, grey on average, while a preview overlays the checker's "
      "grey average and gets the paint colour itself (half the range off in every channel); the one-pixel lines "
      "miss alike. The same maths on the CPU scores the same, and below 0.3 with the fine-detail panel flat grey"}},
    {"Jorvale: Fill Type=Radial Gradient",
     {6.5, 7.0,
      "Overlay is not linear: over the one-pixel checker and lines the average of the blends (grey) is not the "
      "blend of the average (the paint colour); the same maths on the CPU scores 6.07 / 6.30, and below 0.3 with "
      "the fine-detail panel flat grey"}},
    {"Jorvale: Fill Type=Sweep Gradient",
     {7.0, 7.5,
      "Overlay is not linear: over the one-pixel checker and lines the average of the blends (grey) is not the "
      "blend of the average (the paint colour); the same maths on the CPU scores 6.28 / 6.92, and below 0.3 with "
      "the fine-detail panel flat grey"}},
    {"Jorvale: Color Stop Amount=3",
     {6.5, 6.5,
      "Overlay is not linear over the one-pixel checker and lines (see Solid Color); each added stop (red at 20 "
      "%, 30 % ...) turns more of the ramp red, which misses more there than blue; the same maths on the CPU "
      "scores 6.05 / 6.02"}},
    {"Jorvale: Color Stop Amount=4",
     {7.5, 7.5,
      "as Color Stop Amount=3: Overlay over one-pixel detail; CPU maths 7.10 / 7.05"}},
    {"Jorvale: Color Stop Amount=5",
     {8.5, 8.5,
      "as Color Stop Amount=3: Overlay over one-pixel detail; CPU maths 8.09 / 8.18"}},
    {"Jorvale: Color Stop Amount=6",
     {9.0, 9.5,
      "as Color Stop Amount=3: Overlay over one-pixel detail; CPU maths 8.67 / 8.96"}},
    {"Jorvale: Color Stop Amount=7",
     {9.5, 10.0,
      "as Color Stop Amount=3: Overlay over one-pixel detail, the ramp nearly all red"}},
    {"Jorvale: Color Stop Amount=8",
     {9.5, 10.0,
      "as Color Stop Amount=3: Overlay over one-pixel detail, the ramp nearly all red"}},
    {"Jorvale: Color Stop Amount=9",
     {9.5, 10.0,
      "as Color Stop Amount=3: Overlay over one-pixel detail, the ramp nearly all red"}},
    {"Jorvale: Color Stop Amount=10",
     {9.5, 10.0,
      "as Color Stop Amount=3: Overlay over one-pixel detail; CPU maths 8.99 / 9.44"}},
    {"Jorvale: Color Stop Amount=11",
     {9.5, 10.0,
      "as Solid Color: the 11th stop (red at 100 %) takes the blue end's place, so the whole ramp is red"}},
    {"Lummoth: Map Type=Layer",
     {10.0, 10.0,
      "the map is the layer's own luma: over the one-pixel checker the full render moves alternate pixels 128 "
      "pixels left and right, while a preview's map is the checker's grey average and moves nothing; the same "
      "maths on the CPU scores 9.15 / 9.25, and 0.62 / 0.68 with the fine-detail panel flat grey"}},
};

// The bound of a choice (empty for the row itself) of a plug-in's row.
double BoundFor(const std::string& plugin, const std::string& choice, int factor)
{
    auto found = kAllowances.find(plugin + ": " + choice);
    if (found == kAllowances.end())
        found = kAllowances.find(plugin);
    if (found == kAllowances.end())
        return kBound;
    return factor == 2 ? found->second.half : found->second.third;
}

std::string SettingsPath() { return std::string(TAMREL_SOURCE_DIR) + "/scripts/at-work-settings.txt"; }

std::vector<AtWork> Rows()
{
    static const std::vector<AtWork> rows = TamrelTest::ReadAtWorkSettings(SettingsPath());
    return rows;
}

std::vector<TamrelTest::PopupChoices> Popups()
{
    static const std::vector<TamrelTest::PopupChoices> popups = TamrelTest::ReadPopupChoices(Rows());
    return popups;
}

// The row's input: the built-in sample frame, or a sample layer it names.
World InputOf(const AtWork& row)
{
    return row.input.empty() ? makeSampleFrame(kWidth, kHeight, Depth::Eight) : makeSampleLayer(row.input);
}

}  // namespace

namespace TamrelTest {
void PrintTo(const AtWork& row, std::ostream* os) { *os << row.plugin; }
}  // namespace TamrelTest

namespace {

// An instance at work: the row's settings and time, and its layers as the
// host hands them at 1/factor (a picture reduced alike).
void SetUpAtWork(TamrelTest::LoadedPlugin& plugin, const AtWork& row, const World& frame, int factor)
{
    plugin.effect().setLayerSize(frame.width(), frame.height());
    TamrelTest::ApplyAtWork(plugin, row, factor);
}

// `row` (with `choice` named for messages and allowances, empty for the row
// itself) rendered at a half and a third against `full`, its full render of
// `frame`, each within its bound.
void ExpectPreviewsMatch(TamrelTest::LoadedPlugin& plugin, const AtWork& row, const std::string& choice,
                         const World& frame, const World& full)
{
    const std::string what = choice.empty() ? row.plugin : row.plugin + " " + choice;
    for (int factor : {2, 3}) {
        SCOPED_TRACE(testing::Message() << what << " at 1/" << factor);
        World reducedFrame = frame.downsampled(factor);
        SetUpAtWork(plugin, row, frame, factor);
        const World preview = plugin.render(reducedFrame);
        const double mean = TamrelTest::MeanReducedDifference(full, preview, factor);
        const double bound = BoundFor(row.plugin, choice, factor);
        std::printf("%s 1/%d: mean %.2f levels, bound %.2f\n", what.c_str(), factor, mean, bound);
        EXPECT_LE(mean, bound);
    }
}

class PreviewMatchesFullRender : public ::testing::TestWithParam<AtWork> {};

TEST(PreviewSettings, EveryPlugInHasOneRow)
{
    const std::vector<AtWork> rows = Rows();
    std::map<std::string, int> seen;
    for (const AtWork& row : rows)
        seen[row.plugin]++;
    EXPECT_EQ(rows.size(), 24u) << SettingsPath();
    for (const auto& entry : seen)
        EXPECT_EQ(entry.second, 1) << entry.first;
    // An allowance names a plug-in, or one of its choices after ": ".
    for (const auto& allowance : kAllowances)
        EXPECT_EQ(seen.count(allowance.first.substr(0, allowance.first.find(": "))), 1u) << allowance.first;
}

// The table's lines split as render-samples.sh splits them (xargs).
TEST(PreviewSettings, SplitsArgumentsAsXargs)
{
    const struct {
        const char* line;
        std::vector<std::string> words;
        bool problem;
    } cases[] = {
        {"Name  -p \"Key Color=#00E000\" -p A=1", {"Name", "-p", "Key Color=#00E000", "-p", "A=1"}, false},
        {"N --layer 'Map Layer=a b.png'\t--time 1.5", {"N", "--layer", "Map Layer=a b.png", "--time", "1.5"}, false},
        {"N -p A=\"x y\"z -p B=a\\ b", {"N", "-p", "A=x yz", "-p", "B=a b"}, false},
        {"N -p \"A=x", {"N", "-p"}, true},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(TamrelTest::SplitShellWords(c.line, problem), c.words) << c.line;
        EXPECT_EQ(!problem.empty(), c.problem) << c.line;
    }
}

TEST_P(PreviewMatchesFullRender, AtAHalfAndAThird)
{
    const AtWork& row = GetParam();
    ASSERT_TRUE(row.problem.empty()) << row.plugin << ": " << row.problem;
    TamrelTest::LoadedPlugin plugin(row.plugin);
    World frame = InputOf(row);

    SetUpAtWork(plugin, row, frame, 1);
    const World full = plugin.render(frame);
    // The settings do visible work: the full render is not the frame.
    EXPECT_GT(TamrelTest::MeanReducedDifference(frame, full, 1), 0.25) << row.plugin << " does nothing visible";
    ExpectPreviewsMatch(plugin, row, "", frame, full);
}

// No setting in the row is idle: leaving any one of them out (a parameter, a
// layer, the input, the time) renders a different full picture.
TEST_P(PreviewMatchesFullRender, EverySettingChangesThePicture)
{
    const AtWork& row = GetParam();
    ASSERT_TRUE(row.problem.empty()) << row.plugin << ": " << row.problem;
    World frame = InputOf(row);
    const World full = [&] {
        TamrelTest::LoadedPlugin plugin(row.plugin);
        SetUpAtWork(plugin, row, frame, 1);
        return plugin.render(frame);
    }();

    std::vector<std::pair<std::string, AtWork>> without;
    for (size_t i = 0; i < row.params.size(); ++i) {
        AtWork less = row;
        less.params.erase(less.params.begin() + long(i));
        without.push_back({"-p " + row.params[i].first + "=" + row.params[i].second, less});
    }
    for (size_t i = 0; i < row.layers.size(); ++i) {
        AtWork less = row;
        less.layers.erase(less.layers.begin() + long(i));
        without.push_back({"--layer " + row.layers[i].first + "=" + row.layers[i].second, less});
    }
    if (!row.input.empty()) {
        AtWork less = row;
        less.input.clear();
        without.push_back({"-i " + row.input, less});
    }
    if (row.time != 0.0) {
        AtWork less = row;
        less.time = 0.0;
        without.push_back({"--time", less});
    }
    for (const auto& variant : without) {
        World input = InputOf(variant.second);
        TamrelTest::LoadedPlugin plugin(row.plugin);
        SetUpAtWork(plugin, variant.second, input, 1);
        const World other = plugin.render(input);
        EXPECT_GT(TamrelTest::MeanReducedDifference(full, other, 1), 0.0)
            << row.plugin << ": " << variant.first << " changes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugIns, PreviewMatchesFullRender, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<AtWork>& info) { return info.param.plugin; });

// Every other choice of one pop-up, on top of the plug-in's at-work row (the
// row's own choice is the row's test). A choice may leave the frame as it
// is: only the row has to do visible work.
class EveryChoicePreviewMatchesFullRender : public ::testing::TestWithParam<TamrelTest::PopupChoices> {};

TEST_P(EveryChoicePreviewMatchesFullRender, AtAHalfAndAThird)
{
    const TamrelTest::PopupChoices& popup = GetParam();
    ASSERT_TRUE(popup.problem.empty()) << popup.row.plugin << ": " << popup.problem;
    for (const auto& choice : popup.choices) {
        const AtWork row = TamrelTest::WithChoice(popup, choice.first);
        TamrelTest::LoadedPlugin plugin(row.plugin);
        World frame = InputOf(row);
        SetUpAtWork(plugin, row, frame, 1);
        const World full = plugin.render(frame);
        ExpectPreviewsMatch(plugin, row, popup.name + "=" + choice.second, frame, full);
    }
}

// The table holds the pop-ups the plug-ins declare: 15 plug-ins offer a
// choice beyond their row's (Gradelle's one pop-up offers one choice).
TEST(PreviewSettings, EveryPopUpIsSwept)
{
    std::map<std::string, int> popups;
    size_t choices = 0;
    for (const TamrelTest::PopupChoices& popup : Popups()) {
        popups[popup.row.plugin]++;
        choices += popup.choices.size();
    }
    EXPECT_EQ(popups.size(), 15u);
    EXPECT_EQ(popups.count("Gradelle"), 0u);
    EXPECT_EQ(popups["Kelderin"], 7);
    EXPECT_EQ(popups["Vintrel"], 1);
    EXPECT_EQ(choices, 103u);
}

INSTANTIATE_TEST_SUITE_P(EveryPopUp, EveryChoicePreviewMatchesFullRender, ::testing::ValuesIn(Popups()),
                         [](const ::testing::TestParamInfo<TamrelTest::PopupChoices>& info) {
                             return TamrelTest::TestNameOf(info.param);
                         });

} // namespace
