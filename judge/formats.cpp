#include "formats.h"

#include <sstream>

namespace
{

// Kattis names a package's folder in lower-case letters and digits only.
const std::string problem = "diagonala";

std::string numbered(std::size_t number, std::size_t count)
{
    std::string digits = std::to_string(number);
    return std::string(std::to_string(count).size() - digits.size(), '0') + digits;
}

std::vector<std::string> paragraphs(std::string_view text)
{
    std::vector<std::string> all;
    std::istringstream lines{std::string(text)};
    std::string paragraph;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (!paragraph.empty())
                all.push_back(paragraph);
            paragraph.clear();
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    if (!paragraph.empty())
        all.push_back(paragraph);
    return all;
}

// pbinfo, infoarena and Kilonova: 1.in and 1.ok, and what each test is.
Files folder(const std::vector<Test> &tests)
{
    Files files;
    std::string list;
    for (std::size_t i = 0; i < tests.size(); i++) {
        const std::string number = std::to_string(i + 1);
        files[number + ".in"] = tests[i].input;
        files[number + ".ok"] = tests[i].expected;
        list += "Testul " + number + " (" + tests[i].name + "): " + tests[i].catches + "\n";
    }
    files["teste.txt"] = list;
    return files;
}

// VPL's cases file. Every statement but Input and Output comes first, as
// the evaluator reads any other after Input as input; an input of several
// lines ends with an empty line, since the evaluator drops the value's last
// line break; the output is quoted, exact text, its final line break
// written as it is.
Files vpl(const std::vector<Test> &tests)
{
    std::string cases;
    for (std::size_t i = 0; i < tests.size(); i++) {
        const Test &test = tests[i];
        cases += "Case = " + std::to_string(i + 1) + " " + test.name + ": " + test.catches + "\n";
        const std::string input = test.input.substr(0, test.input.size() - 1);
        const bool severalLines = input.find('\n') != std::string::npos;
        cases += "Input = " + input + "\n" + (severalLines ? "\n" : "");
        cases += "Output = \"" + test.expected + "\"\n";
    }
    return {{"vpl_evaluate.cases", cases}};
}

std::string xmlEscaped(const std::string &text)
{
    std::string escaped;
    for (char c : text)
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    return escaped;
}

// A CDATA section holding `text`, split where the text holds its end.
std::string cdata(const std::string &text)
{
    std::string section = "<![CDATA[";
    for (std::size_t at = 0; at < text.size(); at++) {
        if (text.compare(at, 3, "]]>") == 0) {
            section += "]]]]><![CDATA[>";
            at += 2;
        } else {
            section += text[at];
        }
    }
    return section + "]]>";
}

std::string text(const std::string &value)
{
    return "<text>" + xmlEscaped(value) + "</text>";
}

// One CodeRunner question of type cpp_program in Moodle XML, each test a
// testcase as CodeRunner's own export writes one; the example shown to
// students is the statement's.
Files coderunner(const std::vector<Test> &tests)
{
    const std::vector<std::string> statement = paragraphs(exerciseFile("statement.txt"));
    std::string html;
    for (std::size_t i = 1; i < statement.size(); i++)
        html += "<p>" + xmlEscaped(statement[i]) + "</p>\n";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<question type=\"coderunner\">\n";
    xml += "<name>" + text(statement[0]) + "</name>\n";
    xml += "<questiontext format=\"html\"><text>" + cdata(html) + "</text></questiontext>\n";
    xml += "<generalfeedback format=\"html\"><text></text></generalfeedback>\n";
    xml += "<defaultgrade>1</defaultgrade>\n<penalty>0</penalty>\n<hidden>0</hidden>\n";
    xml += "<coderunnertype>cpp_program</coderunnertype>\n<prototypetype>0</prototypetype>\n";
    xml += "<allornothing>0</allornothing>\n<penaltyregime>0</penaltyregime>\n";
    xml += "<answerboxlines>18</answerboxlines>\n<useace>1</useace>\n";
    xml += "<answer>" + cdata(std::string(exerciseFile("model.cpp"))) + "</answer>\n";
    xml += "<answerpreload></answerpreload>\n<testcases>\n";
    for (std::size_t i = 0; i < tests.size(); i++) {
        xml += std::string("<testcase testtype=\"0\" useasexample=\"") + (i == 0 ? "1" : "0") +
               "\" hiderestiffail=\"0\" mark=\"1.0000000\">\n";
        xml += "<testcode>" + text("") + "</testcode>\n";
        xml += "<stdin>" + text(tests[i].input) + "</stdin>\n";
        xml += "<expected>" + text(tests[i].expected) + "</expected>\n";
        xml += "<extra>" + text("") + "</extra>\n";
        xml += "<display>" + text("SHOW") + "</display>\n";
        xml += "</testcase>\n";
    }
    xml += "</testcases>\n</question>\n</quiz>\n";
    return {{problem + ".xml", xml}};
}

std::string latexEscaped(const std::string &text)
{
    std::string escaped;
    for (char c : text)
        switch (c) {
        case '\\':
            escaped += "\\textbackslash{}";
            break;
        case '{':
        case '}':
        case '$':
        case '&':
        case '#':
        case '_':
        case '%':
            escaped += '\\';
            escaped += c;
            break;
        case '^':
            escaped += "\\^{}";
            break;
        case '~':
            escaped += "\\~{}";
            break;
        case '"':
            escaped += "''";
            break;
        case '[':
        case ']':
            escaped += std::string("{") + c + "}";
            break;
        default:
            escaped += c;
        }
    return escaped;
}

// A problem package as Kattis and DOMjudge import it: the comparison made
// exact, the statement's example as the sample, the rest secret, the input
// validator, the model answer accepted and the usual mistakes wrong.
Files kattis(const std::vector<Test> &tests)
{
    Files files;
    const std::vector<std::string> statement = paragraphs(exerciseFile("statement.txt"));
    files["problem.yaml"] =
        "name: " + statement[0] +
        "\nlicense: permission\nrights_owner: The diagonala authors\n"
        "validation: default\nvalidator_flags: case_sensitive space_change_sensitive\n";
    std::string tex = "\\problemname{" + latexEscaped(statement[0]) + "}\n\n";
    for (std::size_t i = 1; i < statement.size(); i++)
        tex += latexEscaped(statement[i]) + "\n\n";
    files["problem_statement/problem.ro.tex"] = tex;
    for (std::size_t i = 0; i < tests.size(); i++) {
        const std::string name = (i == 0 ? "data/sample/" : "data/secret/") +
                                 numbered(i + 1, tests.size()) + "-" + tests[i].name;
        files[name + ".in"] = tests[i].input;
        files[name + ".ans"] = tests[i].expected;
    }
    files["input_validators/validate/validate.cpp"] = exerciseFile("validate.cpp");
    for (const ExerciseFile &file : exerciseFiles()) {
        const std::string name(file.name);
        if (name == "model.cpp")
            files["submissions/accepted/model.cpp"] = file.text;
        else if (name.rfind("wrong/", 0) == 0)
            files["submissions/wrong_answer/" + name.substr(6)] = file.text;
    }
    Files package;
    for (auto &[path, bytes] : files)
        package[problem + "/" + path] = bytes;
    return package;
}

} // namespace

const std::vector<std::string> &formatNames()
{
    static const std::vector<std::string> names = {"folder", "vpl", "coderunner", "kattis"};
    return names;
}

Files writeFormat(const std::string &format, const std::vector<Test> &tests)
{
    if (format == "folder")
        return folder(tests);
    if (format == "vpl")
        return vpl(tests);
    if (format == "coderunner")
        return coderunner(tests);
    if (format == "kattis")
        return kattis(tests);
    Files all;
    if (format == "all")
        for (const std::string &name : formatNames())
            for (auto &[path, bytes] : writeFormat(name, tests))
                all[name + "/" + path] = bytes;
    return all;
}
