#pragma once
#include <map>
#include <string>
#include <vector>

// Failures chosen by a test: "File_Write:3" makes the third call of File_Write
// fail; "File_Read:2:short" and "File_Write:1:disconnect" pick other modes.
class FaultPlan {
public:
    enum class Fault { None, Fail, Short, Disconnect };

    // Replaces the rules and starts counting calls afresh; returns the rules
    // that could not be read.
    std::vector<std::string> Load(const std::string& rules);
    // Counts one call of the entry point and tells how it is to misbehave.
    Fault Next(const std::string& entryPoint);

private:
    std::map<std::string, std::map<long, Fault>> rules;
    std::map<std::string, long> calls;
};
