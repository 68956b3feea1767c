// Names each case of a table of test cases after the case's name field.
#ifndef GOSSAMINE_TESTS_CASE_NAME_H
#define GOSSAMINE_TESTS_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

#endif
