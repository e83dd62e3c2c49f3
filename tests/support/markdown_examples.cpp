/*
 * Turns Markdown text into tested examples in two passes. The first walks the lines and collects
 * fenced blocks with their role and attributes; the second groups that flat list around blocks of
 * a starting role. File blocks wait in a buffer until the next start takes them.
 */
#include "support/markdown_examples.h"

#include <fstream>
#include <sstream>

namespace zendrik::testing {

const MarkdownBlock* MarkdownExample::part(const std::string& role) const {
    for (const MarkdownBlock& block : parts)
        if (block.role == role) return &block;
    return nullptr;
}

std::vector<MarkdownBlock> markdownBlocks(const std::string& document) {
    std::vector<MarkdownBlock> blocks;
    std::istringstream lines(document);
    std::string line;
    int number = 0;
    // Points into blocks while a fence is open. It stays valid because blocks grows only when no
    // fence is open.
    MarkdownBlock* open = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        if (open == nullptr) {
            if (line.rfind("```", 0) != 0) continue;
            MarkdownBlock block;
            block.line = number;
            std::istringstream words(line.substr(3));
            words >> block.language;
            // "template seed=3" gives role "template" and attributes["seed"] = "3"; of two bare
            // words the later one becomes the role.
            for (std::string word; words >> word;) {
                const auto equals = word.find('=');
                if (equals == std::string::npos) {
                    block.role = word;
                } else {
                    block.attributes[word.substr(0, equals)] = word.substr(equals + 1);
                }
            }
            blocks.push_back(std::move(block));
            open = &blocks.back();
        } else if (line == "```") {
            // The closing line must be exactly three backticks; with a trailing space it would
            // count as text.
            open = nullptr;
        } else {
            open->text += line + "\n";
        }
    }
    return blocks;
}

std::vector<MarkdownExample> markdownExamples(const std::vector<MarkdownBlock>& blocks,
                                              const std::string& startRole) {
    std::vector<MarkdownExample> examples;
    std::vector<MarkdownBlock> files;
    for (const MarkdownBlock& block : blocks) {
        // Tested before the role, so a block with file= never starts an example or becomes a part.
        if (block.attributes.count("file") != 0) {
            files.push_back(block);
        } else if (block.role == startRole) {
            examples.push_back({block, std::move(files), {}});
            // A moved-from vector has no guaranteed content, so it is emptied before collecting
            // for the next example.
            files.clear();
        } else if (!block.role.empty() && !examples.empty()) {
            examples.back().parts.push_back(block);
        }
    }
    return examples;
}

// A file that cannot be opened yields an empty string.
std::string readDocument(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zendrik::testing
