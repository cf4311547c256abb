#pragma once
// Every pop-up a plug-in declares, read from the stand-in host after the
// plug-in's parameter set-up, with the choices that differ from the value
// an at-work row leaves it at: the table of settings a preview must hold
// for beyond the row itself.

#include <string>
#include <utility>
#include <vector>

#include "support/AtWorkSettings.h"

namespace TamrelTest {

struct PopupChoices {
    AtWork row;
    // The pop-up's parameter index and name.
    int index = 0;
    std::string name;
    // 1-based values and texts of the choices the host offers, leaving out
    // the one the row already renders (its own setting or the default).
    std::vector<std::pair<int, std::string>> choices;
    // What could not be read (the plug-in does not load or set up, a row
    // value it does not take); empty when all could.
    std::string problem;
};

// One entry per declared pop-up of each row's plug-in (in parameter order)
// that offers a choice the row does not render; a plug-in that cannot be
// read gives one entry naming the problem.
std::vector<PopupChoices> ReadPopupChoices(const std::vector<AtWork>& rows);

// `row` with the pop-up at `value`, set after the row's own parameters.
AtWork WithChoice(const PopupChoices& popup, int value);

// Letters and digits of "Plugin" + "Pop-up name", for a test name.
std::string TestNameOf(const PopupChoices& popup);

} // namespace TamrelTest
