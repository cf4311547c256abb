/*
 * Builds a table of the pop-up values a row does not already use, and turns an entry back into a
 * row and a test name. ReadRow runs a temporary effect instance per row, and ReadPopupChoices
 * joins the results in row order. A row that cannot be read becomes a single entry with its
 * problem text, so the failure stays visible to the caller.
 */
#include "support/PopupChoices.h"

#include <algorithm>
#include <cctype>

#include "support/LoadedPlugin.h"

namespace TamrelTest {

namespace {

// The pop-ups of one row's plug-in: an instance set up as the host sets one
// up, the row's parameters set, each pop-up's value then read back.
std::vector<PopupChoices> ReadRow(const AtWork& row)
{
    std::vector<PopupChoices> popups;
    PopupChoices failed;
    failed.row = row;
    failed.name = "(set-up)";
    std::shared_ptr<TamrelHost::PluginLibrary> library;
    try {
        library = SharedLibrary(row.plugin);
    } catch (const TamrelHost::HostError& error) {
        failed.problem = error.what();
        return {failed};
    }
    TamrelHost::EffectInstance effect(library);
    // A failed global set-up skips the parameter set-up, but the instance is set down either way.
    if (effect.globalSetup() != PF_Err_NONE || effect.paramsSetup() != PF_Err_NONE) {
        failed.problem = "global or parameter set-up fails";
        effect.globalSetdown();
        return {failed};
    }
    for (const auto& param : row.params) {
        std::string error;
        // The loop goes on after a refused value, so the last refusal is the one reported.
        if (!effect.setParam(param.first, param.second, error))
            failed.problem = param.first + ": " + error;
    }
    for (const TamrelHost::ParamRecord& param : effect.params()) {
        // After a refused value nothing is collected, yet control still reaches the set-down
        // below.
        if (!failed.problem.empty() || param.def.param_type != PF_Param_POPUP)
            continue;
        PopupChoices popup;
        popup.row = row;
        popup.index = param.index;
        popup.name = param.name();
        // The smaller of the two counts keeps `value - 1` inside `choices`.
        const int offered = std::min<int>(param.def.u.pd.num_choices, int(param.choices.size()));
        // With three choices and the pop-up at 2, values 1 and 3 are kept.
        for (int value = 1; value <= offered; ++value)
            if (value != param.value.u.pd.value)
                popup.choices.push_back({value, param.choices[size_t(value - 1)]});
        if (!popup.choices.empty())
            popups.push_back(popup);
    }
    effect.globalSetdown();
    if (!failed.problem.empty())
        return {failed};
    return popups;
}

} // namespace

std::vector<PopupChoices> ReadPopupChoices(const std::vector<AtWork>& rows)
{
    std::vector<PopupChoices> all;
    for (const AtWork& row : rows) {
        if (!row.problem.empty())
            continue;
        const std::vector<PopupChoices> popups = ReadRow(row);
        all.insert(all.end(), popups.begin(), popups.end());
    }
    return all;
}

AtWork WithChoice(const PopupChoices& popup, int value)
{
    AtWork row = popup.row;
    // ReadRow applies parameters in order, so an entry at the end overrides an earlier one for the
    // same pop-up.
    row.params.push_back({"#" + std::to_string(popup.index), std::to_string(value)});
    return row;
}

std::string TestNameOf(const PopupChoices& popup)
{
    std::string name = popup.row.plugin + "_";
    // Plug-in "Glow" with pop-up "Blend Mode" gives "Glow_BlendMode". The cast matters because
    // std::isalnum is undefined for negative char values.
    for (char c : popup.name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

} // namespace TamrelTest
