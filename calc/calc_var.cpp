// The evaluator's variable store.
#include "calc/calc.h"

// Keeps each variable as a name and a value at the same index of two parallel lists, found by a
// linear scan with exact comparison.
int CALC_VAR::Find(const std::string& name) const { return FindName(name); }

int CALC_VAR::FindName(std::string_view name) const {
    for (size_t i = 0; i < nameList.size(); ++i)
        if (nameList[i] == name) return static_cast<int>(i);
    return -1;
}

bool CALC_VAR::Exists(const std::string& name) const { return FindName(name) >= 0; }

std::string CALC_VAR::GetValue(const std::string& name) {
    error = CalcOk;
    int i = FindName(name);
    if (i < 0) {
        error = CalcVariableNotFound;
        return {};
    }
    return valueList[i];
}

void CALC_VAR::SetValue(const std::string& name, const std::string& value) {
    error = CalcOk;
    int i = FindName(name);
    if (i < 0) {
        // Both lists grow together; a name without its value would shift the values of later
        // variables.
        nameList.push_back(name);
        valueList.push_back(value);
    } else {
        valueList[i] = value;
    }
}
