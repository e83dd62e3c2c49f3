// TemplateEnvironment: what the template language reads and changes besides the text it expands:
// the program's named tables (values, words, random sets, macros), its one random generator, the
// user interface for errors and the questions of "choice<", the selected train that
// "#selectedtrain<>" names and "#if<train=...>" tests, and the folder in which includes are
// looked for. The shell builds it from the program-wide state for each run.
#pragma once

#include <string_view>

#include "foundation/random_generator.h"
#include "model/named_tables.h"
#include "platform/user_interface.h"

namespace zendrik {

struct TemplateEnvironment {
    NamedTables& tables;
    RandomGenerator& random;
    UserInterface& ui;
    // Both views must outlive the stage run that uses them.
    std::string_view selectedTrain;
    std::string_view includeFolder;
};

}  // namespace zendrik
