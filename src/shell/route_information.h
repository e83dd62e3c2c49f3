// The Route information dialog as plain data: the route name line, the default-train line and
// the description that the dialog shows for the selected route file, taken from the file itself
// by its kind (.rw, .csv or .kvt).
#pragma once

#include <cstddef>
#include <string>

namespace zendrik {

struct AppContext;

// A line value is read into a field of this size (1021 characters and the line end).
inline constexpr int RouteInfoLineSize = 1023;
// The description holds at most this many characters.
inline constexpr std::size_t RouteDescriptionMaxLength = 4091;
// A template's notes are collected up to this many characters.
inline constexpr std::size_t TemplateNotesMaxLength = 4090;

struct RouteInformation {
    std::string nameLine = "Route name not available";
    std::string trainLine = "Default train not available";
    std::string description = "Description not available";
};

// The three texts for the selected route file in the browsed folder.
RouteInformation fillRouteInformation(const AppContext& context);

}  // namespace zendrik
