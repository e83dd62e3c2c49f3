// Reads the tested examples out of a Markdown document. A tested block is a fenced block whose
// info string names a role after the language: "```kvt template seed=3 answers=yes,no",
// "```text output", "```text errors", "```kvt file=stations.inc", "```csv route",
// "```sh command", "```csv result". An example is a run of such blocks from one starting role
// (template or route) to the next; blocks of other roles belong to the example before them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zendrik::testing {

struct MarkdownBlock {
    std::string language;
    std::string role;  // empty for a block without one
    std::map<std::string, std::string> attributes;
    std::string text;  // the lines between the fences, each ending in a line feed
    int line = 0;      // of the opening fence, counted from 1
};

struct MarkdownExample {
    MarkdownBlock start;
    std::vector<MarkdownBlock> files;  // blocks with a file= attribute before the start
    std::vector<MarkdownBlock> parts;  // the blocks after the start
    const MarkdownBlock* part(const std::string& role) const;
};

// Every fenced block of the document, in order.
std::vector<MarkdownBlock> markdownBlocks(const std::string& document);
// The examples that begin with a block of the starting role. File blocks (file=NAME) stand
// before the example that uses them.
std::vector<MarkdownExample> markdownExamples(const std::vector<MarkdownBlock>& blocks,
                                              const std::string& startRole);

std::string readDocument(const std::string& path);

}  // namespace zendrik::testing
