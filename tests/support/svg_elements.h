// A small reader of the SVG the track plan writes: every element with its attributes and its
// text, and a check that tags nest properly and entities are the XML ones. Enough to find rails,
// switches and labels in a plan without a rendering library.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik::testing {

struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // character data directly inside, entities resolved
    // Compares whole words of the space-separated class list: "rail main" has the classes "rail"
    // and "main", but not "rai".
    bool hasClass(std::string_view cls) const {
        const auto it = attributes.find("class");
        if (it == attributes.end()) return false;
        std::string_view classes = it->second;
        while (!classes.empty()) {
            const std::size_t cut = classes.find(' ');
            // For the last word cut is npos, and substr then takes all that remains.
            if (classes.substr(0, cut) == cls) return true;
            if (cut == std::string_view::npos) break;
            classes.remove_prefix(cut + 1);
        }
        return false;
    }
    // An absent attribute and an empty one both give an empty string; look in attributes to tell
    // them apart.
    std::string attribute(const std::string& key) const {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// Elements stand in the order of their opening tags, so a parent comes before its children. After
// an error the list may hold just what was read up to that point.
struct SvgDocument {
    std::vector<SvgElement> elements;
    std::string error;  // empty when the text is well formed
    // The pointers lead into elements, so the document must outlive them and the vector must not
    // change meanwhile.
    std::vector<const SvgElement*> withClass(std::string_view cls) const {
        std::vector<const SvgElement*> found;
        for (const SvgElement& element : elements)
            if (element.hasClass(cls)) found.push_back(&element);
        return found;
    }
};

// Sets error on a bad entity but never clears it, so one string can collect the outcome of many
// calls. An unknown entity is left out of the result and reading goes on; an unterminated one ends
// it.
inline std::string resolveEntities(std::string_view text, std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) {
            error = "unterminated entity";
            return out;
        }
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            // The number is read as decimal; std::stoul throws when no digits follow the '#'.
            const unsigned long code = std::stoul(std::string(entity.substr(1)));
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else {  // as UTF-8 (the plan uses it for Latin-1 bytes only)
                // Two bytes hold codes up to 0x7FF. For &#233; (0xE9) they are 0xC0 | 3 = 0xC3 and
                // 0x80 | 0x29 = 0xA9.
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            error = "unknown entity &" + std::string(entity) + ";";
        }
        i = end;
    }
    return out;
}

// Goes from one '<' to the next with a stack of open elements. Structural errors end the parse,
// while a bad entity is recorded and parsing continues.
inline SvgDocument parseSvg(std::string_view text) {
    SvgDocument doc;
    // Indices rather than pointers, because elements may reallocate as it grows.
    std::vector<std::size_t> open;  // indices of elements not yet closed
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lt = text.find('<', at);
        const std::string_view data = text.substr(at, lt == std::string_view::npos ? lt : lt - at);
        // Text goes to the innermost open element: in "<a>x<b>y</b>z</a>" a gets "xz" and b gets
        // "y". Text outside the root is dropped.
        if (!open.empty()) doc.elements[open.back()].text += resolveEntities(data, doc.error);
        if (lt == std::string_view::npos) break;
        // The first '>' ends the tag, even within quotes, so attribute values must write it as
        // &gt;.
        const std::size_t gt = text.find('>', lt);
        if (gt == std::string_view::npos) {
            doc.error = "unterminated tag";
            break;
        }
        std::string_view tag = text.substr(lt + 1, gt - lt - 1);
        at = gt + 1;
        if (tag.starts_with('?')) continue;
        if (tag.starts_with('/')) {
            const std::string_view name = tag.substr(1);
            // The top of the stack is the sole element that may close here, which is what proves
            // proper nesting.
            if (open.empty() || doc.elements[open.back()].name != name) {
                doc.error = "closing tag </" + std::string(name) + "> does not match";
                break;
            }
            open.pop_back();
            continue;
        }
        // A self-closing element is stored but not put on the stack, as no closing tag will
        // follow.
        const bool selfClosing = tag.ends_with('/');
        if (selfClosing) tag.remove_suffix(1);
        SvgElement element;
        // Without attributes i is npos: the name is the whole tag and the loop below does not run.
        std::size_t i = tag.find_first_of(" \n");
        element.name = std::string(tag.substr(0, i));
        while (i != std::string_view::npos && i < tag.size()) {
            const std::size_t keyStart = tag.find_first_not_of(" \n", i);
            if (keyStart == std::string_view::npos) break;
            const std::size_t eq = tag.find('=', keyStart);
            // The size test comes first so that tag[eq + 1] is in range. The value must follow the
            // '=' at once, in double quotes.
            if (eq == std::string_view::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"') {
                doc.error = "bad attribute in <" + element.name + ">";
                return doc;
            }
            const std::size_t close = tag.find('"', eq + 2);
            if (close == std::string_view::npos) {
                doc.error = "unterminated attribute";
                return doc;
            }
            // The value starts at eq + 2, past the '=' and the quote. A repeated attribute keeps
            // its last value.
            element.attributes[std::string(tag.substr(keyStart, eq - keyStart))] =
                resolveEntities(tag.substr(eq + 2, close - eq - 2), doc.error);
            i = close + 1;
        }
        doc.elements.push_back(std::move(element));
        if (!selfClosing) open.push_back(doc.elements.size() - 1);
    }
    // Elements are also left open after an early break, so an error already set is kept.
    if (doc.error.empty() && !open.empty())
        doc.error = "unclosed <" + doc.elements[open.back()].name + ">";
    return doc;
}

}  // namespace zendrik::testing
