/*
 * Turns a comma-separated list of rules into a table from entry-point name and call number to a
 * fault, then counts calls against it. Load must come before the calls it is to affect, since it
 * clears both table and counts. Nothing here locks, so callers have to take turns.
 */
#include "fault_plan.h"

#include <cstdlib>

namespace {

bool ReadCallNumber(const std::string& text, long& number)
{
    // Nine digits at most, so the largest value, 999999999, fits even a 32-bit long and strtol
    // cannot overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    number = std::strtol(text.c_str(), nullptr, 10);
    return number > 0;
}

bool ReadMode(const std::string& text, FaultPlan::Fault& fault)
{
    if (text.empty() || text == "fail")
        fault = FaultPlan::Fault::Fail;
    else if (text == "short")
        fault = FaultPlan::Fault::Short;
    else if (text == "disconnect")
        fault = FaultPlan::Fault::Disconnect;
    else
        return false;
    return true;
}

} // namespace

std::vector<std::string> FaultPlan::Load(const std::string& text)
{
    rules.clear();
    calls.clear();
    std::vector<std::string> unreadable;
    size_t start = 0;
    // The <= still ends the loop: with no comma left, end is the text's size and start becomes one
    // more.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string rule = text.substr(start, end - start);
        start = end + 1;
        if (rule.empty())
            continue;
        size_t colon = rule.find(':');
        // In "File_Read:2:short" the colons are at 9 and 11, so the number is the one character
        // from 10 and the mode starts at 12.
        size_t second = colon == std::string::npos ? std::string::npos : rule.find(':', colon + 1);
        std::string name = rule.substr(0, colon);
        long number = 0;
        Fault fault = Fault::Fail;
        bool readable = colon != std::string::npos && !name.empty() &&
                        ReadCallNumber(rule.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1), number) &&
                        ReadMode(second == std::string::npos ? std::string() : rule.substr(second + 1), fault);
        // A later rule for the same name and call number replaces the earlier one.
        if (readable)
            rules[name][number] = fault;
        else
            unreadable.push_back(rule);
    }
    return unreadable;
}

FaultPlan::Fault FaultPlan::Next(const std::string& entryPoint)
{
    // A missing count starts at 0, so the first call is number 1. Calls are counted even for names
    // without a rule.
    long call = ++calls[entryPoint];
    auto forEntry = rules.find(entryPoint);
    if (forEntry == rules.end())
        return Fault::None;
    auto rule = forEntry->second.find(call);
    return rule == forEntry->second.end() ? Fault::None : rule->second;
}
