// The exercise as data, built into the judge from exercise/: its tests, its
// statement, its model answer, its usual wrong answers and its input
// validator. Expected outputs are not among them: the reference, diagonala,
// writes them when they are needed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ExerciseFile {
    std::string_view name; // its path under exercise/, such as "wrong/prag_n_patrat.cpp"
    std::string_view text;
};

// Every file of exercise/, in the order of their names.
const std::vector<ExerciseFile> &exerciseFiles();

// The file of exercise/ named `name`; the build puts every one there.
std::string_view exerciseFile(std::string_view name);

// A test: its short name, in a few Romanian words what it catches, its input
// as a pipe gives it, and the reference's output for it.
struct Test {
    std::string name, catches, input, expected;
};

// The tests of exercise/tests.txt, without their expected outputs.
std::vector<Test> builtInTests();

// A teacher's own tests, one a line as a pipe gives the numbers, '#'
// starting a comment; each is named by its line. On a line that is not a
// whole exercise (whole numbers within an int, an order of at most 10, as
// many elements as its square), `error` says which and why, and no test is
// given.
std::vector<Test> testsOfFile(const std::string &text, std::string &error);

// Why `input` is not one of the exercise's inputs, or "" when it is.
std::string notAnInput(const std::string &input);
