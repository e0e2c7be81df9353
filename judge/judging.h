// A program judged on the tests, as the Romanian judges report it: a line a
// test, its verdict, its time and its points, then the first difference.
#pragma once

#include "exercise.h"
#include "process.h"

#include <string>
#include <vector>

enum class Comparison { exact, blanks, verdicts };

// Whether `actual` passes for `expected` under `comparison`; `input` is the
// test's, for the prompts that the verdicts follow.
bool sameOutput(const std::string &expected, const std::string &actual, Comparison comparison);

// Where two outputs first differ, shown as a person can see it: the line and
// column, both lines around it quoted with every byte visible, a caret under
// the first byte that differs, and an end too early or too late said in words.
std::string firstDifference(const std::string &expected, const std::string &actual, bool colour);

// The points each test gets: 100 shared among them, the first ones taking
// what does not divide evenly.
std::vector<int> pointsOf(std::size_t tests);

struct Judged {
    std::string program; // the file's name, as given
    int points = 0;
    std::string firstFailed; // "" when none failed
    bool compiled = true;
};

struct Judging {
    std::vector<Test> tests;
    Comparison comparison = Comparison::exact;
    Limits limits{2, 4 << 20, 256 << 20};
    bool colour = false;
};

// Judges `program` (an executable, or a C or C++ source compiled first) and
// writes its report to standard output.
Judged judge(const std::string &program, const Judging &judging);

// The class's table, and as CSV.
std::string classTable(const std::vector<Judged> &all);
std::string classCsv(const std::vector<Judged> &all);
