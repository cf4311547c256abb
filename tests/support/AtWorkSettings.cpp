/*
 * Turns a settings file into rows, one for each line that is neither blank nor a comment.
 * ReadAtWorkSettings cuts a line into words with SplitShellWords, then ReadLine sorts them into a
 * row by option. A bad line doesn't stop the reading: its row carries the problem as text, which a
 * caller has to look at first.
 */
#include "support/AtWorkSettings.h"

#include <cstdlib>
#include <fstream>

namespace TamrelTest {

namespace {

// Cuts at the first equals sign, so A=b=c gives A and b=c. Text without one becomes a name with an
// empty value.
std::pair<std::string, std::string> Assignment(const std::string& text)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Needs at least one word. The first problem ends the loop, and the row keeps what was read before
// it.
AtWork ReadLine(const std::vector<std::string>& words)
{
    AtWork row;
    row.plugin = words[0];
    for (size_t i = 1; i < words.size() && row.problem.empty(); ++i) {
        const std::string& option = words[i];
        if (option != "-p" && option != "--layer" && option != "-i" && option != "--input" && option != "--time") {
            row.problem = "unknown argument \"" + option + "\"";
            break;
        }
        if (i + 1 == words.size()) {
            row.problem = option + " without a value";
            break;
        }
        const std::string& value = words[++i];
        if (option == "-p") {
            row.params.push_back(Assignment(value));
        } else if (option == "--layer") {
            row.layers.push_back(Assignment(value));
        } else if (option == "--time") {
            char* end = nullptr;
            row.time = std::strtod(value.c_str(), &end);
            // strtod stops at the first character it can't use, so 1.5s is refused at the s. Empty
            // text is tested apart, since its end is already the terminator.
            if (value.empty() || *end != '\0')
                row.problem = "--time takes seconds, not \"" + value + "\"";
        } else {
            row.input = value;
        }
    }
    return row;
}

} // namespace

std::vector<std::string> SplitShellWords(const std::string& text, std::string& problem)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // The quote itself starts the word, so a pair of quotes with nothing between them
            // yields an empty word instead of none.
            inWord = true;
        } else if (c == '\\') {
            if (i + 1 == text.size()) {
                problem = "a backslash ends the line";
                return words;
            }
            word += text[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote != 0)
        problem = std::string("an open ") + quote + " quote";
    else if (inWord)
        words.push_back(word);
    return words;
}

std::vector<AtWork> ReadAtWorkSettings(const std::string& path)
{
    std::vector<AtWork> rows;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::string problem;
        const std::vector<std::string> words = SplitShellWords(line, problem);
        AtWork row = words.empty() ? AtWork() : ReadLine(words);
        // The splitter's problem wins, because a dropped word can cause a second one: in Foo -p
        // "A=1 the open quote loses the last word, and ReadLine reports -p without a value.
        if (!problem.empty())
            row.problem = problem;
        if (row.plugin.empty())
            row.plugin = "(unnamed line)";
        rows.push_back(row);
    }
    return rows;
}

} // namespace TamrelTest
