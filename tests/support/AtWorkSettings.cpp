#include "support/AtWorkSettings.h"

#include <fstream>

namespace TamrelTest {

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::pair<std::string, std::string> Assignment(const std::string& text)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return {Trim(text), std::string()};
    return {Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

} // namespace

std::vector<AtWork> ReadAtWorkSettings(const std::string& path)
{
    std::vector<AtWork> rows;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            const size_t bar = line.find(" | ", start);
            parts.push_back(Trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
            if (bar == std::string::npos)
                break;
            start = bar + 3;
        }
        AtWork row;
        row.plugin = parts[0];
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string layerWord = "layer ";
            if (parts[i].compare(0, layerWord.size(), layerWord) == 0)
                row.layers.push_back(Assignment(parts[i].substr(layerWord.size())));
            else
                row.params.push_back(Assignment(parts[i]));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace TamrelTest
