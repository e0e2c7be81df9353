// The tests written in the formats graders take, as files in memory: a path
// under the folder that is written, and its bytes. The same tests always
// give the same bytes.
#pragma once

#include "exercise.h"

#include <map>
#include <string>
#include <vector>

using Files = std::map<std::string, std::string>;

// The formats known, in the order `all` writes them.
const std::vector<std::string> &formatNames();

// The files of `format` ("folder", "vpl", "coderunner", "kattis" or "all"),
// or none when no format has that name.
Files writeFormat(const std::string &format, const std::vector<Test> &tests);
