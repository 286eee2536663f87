#include "cli/modes.h"

int RunReport(const std::vector<std::string>&) { return ExitUsage; }
