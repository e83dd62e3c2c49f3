#include "chart/tech_chart.h"

namespace zendrik {

// Draws nothing until the chart is built.
bool writeTechChart(AppContext&, ProgressSink*) {
    return false;
}

}  // namespace zendrik
