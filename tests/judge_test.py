"""diagonala-judge as teachers use it: the tests written in every grader's
format and read back as each grader reads them, and programs judged, the
model answer, the usual wrong answers and programs that misbehave.

    python3 tests/judge_test.py BUILD_DIR [unittest's options, -k NAME]
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = os.path.abspath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
JUDGE = os.path.join(BUILD, "diagonala-judge")
REFERENCE = os.path.join(BUILD, "diagonala")
EXERCISE = os.path.join(SOURCE, "exercise")
FIXTURES = os.path.join(SOURCE, "tests", "judge")
WRONG = sorted(os.listdir(os.path.join(EXERCISE, "wrong")))


def judge(*words, env=None):
    return subprocess.run([JUDGE, *words], capture_output=True, timeout=300, env=env)


def reference(given):
    return subprocess.run([REFERENCE], input=given, capture_output=True).stdout


def builtin_inputs():
    """The inputs of exercise/tests.txt, in order, read as its comment says."""
    tests = []
    with open(os.path.join(EXERCISE, "tests.txt")) as listed:
        for line in listed.read().splitlines():
            if line.startswith("== "):
                tests.append("")
            elif tests and line and not line.startswith("#"):
                tests[-1] += line + "\n"
    return [test.encode() for test in tests]


def files_of(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, folder)] = file.read()
    return found


def vpl_cases(text):
    """The cases as VPL's default evaluator reads vpl_evaluate.cases: a value
    runs over lines until the next Input, Output, Case or Grade reduction; a
    multi-line input loses its last line break; a quoted output is exact."""
    statement = re.compile(r"^\s*(case|input|output|grade reduction)\s*=\s?(.*)$", re.I)
    cases, key, value, quoted = [], None, [], False

    def close():
        if key is None:
            return
        joined = "\n".join(value)
        if key == "input":
            cases[-1]["input"] = joined + ("\n" if len(value) == 1 else "")
        elif key == "output":
            cases[-1]["output"] = joined[1:-1]
        elif key == "case":
            cases[-1]["name"] = joined

    for line in text.split("\n"):
        found = None if quoted else statement.match(line)
        if found:
            close()
            key, value = found.group(1).lower(), [found.group(2)]
            if key == "case":
                cases.append({})
            quoted = key == "output" and not (len(value[0]) > 1 and value[0].endswith('"'))
            if key == "output" and not quoted:
                close()
                key = None
        elif key is not None:
            value.append(line)
            if quoted and line.endswith('"'):
                quoted = False
                close()
                key = None
    close()
    return cases


class Written(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.all = os.path.join(self.work, "all")
        said = judge("--write", "all", self.all)
        self.assertEqual(said.returncode, 0, said.stderr)
        self.files = files_of(self.all)
        self.inputs = builtin_inputs()
        self.answers = [reference(given) for given in self.inputs]

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_folder_holds_every_test_answered_by_the_reference(self):
        for number, (given, answer) in enumerate(zip(self.inputs, self.answers), 1):
            self.assertEqual(self.files[f"folder/{number}.in"], given)
            self.assertEqual(self.files[f"folder/{number}.ok"], answer)
        self.assertNotIn(f"folder/{len(self.inputs) + 1}.in", self.files)
        listed = self.files["folder/teste.txt"].decode().splitlines()
        self.assertEqual(len(listed), len(self.inputs))
        self.assertTrue(listed[0].startswith("Testul 1 (exemplu): "), listed[0])

    def test_vpl_reads_each_case_as_the_reference_answers_it(self):
        cases = vpl_cases(self.files["vpl/vpl_evaluate.cases"].decode())
        self.assertEqual([case["input"].encode() for case in cases], self.inputs)
        self.assertEqual([case["output"].encode() for case in cases], self.answers)

    def test_coderunner_question_as_its_import_reads_it(self):
        question = ElementTree.fromstring(self.files["coderunner/diagonala.xml"]).find("question")
        self.assertEqual(question.get("type"), "coderunner")
        self.assertEqual(question.findtext("coderunnertype"), "cpp_program")
        with open(os.path.join(EXERCISE, "model.cpp")) as model:
            self.assertEqual(question.findtext("answer"), model.read())
        cases = question.find("testcases").findall("testcase")
        for case, given, answer in zip(cases, self.inputs, self.answers):
            for part in ("testcode", "stdin", "expected", "extra", "display"):
                self.assertIsNotNone(case.find(part + "/text"), part)
            self.assertEqual(case.findtext("stdin/text").encode(), given)
            self.assertEqual(case.findtext("expected/text").encode(), answer)
        self.assertEqual(len(cases), len(self.inputs))
        self.assertEqual([case.get("useasexample") for case in cases], ["1"] + ["0"] * (len(cases) - 1))

    def test_kattis_package(self):
        package = {path[len("kattis/diagonala/"):]: bytes for path, bytes in self.files.items()
                   if path.startswith("kattis/diagonala/")}
        self.assertIn("validator_flags: case_sensitive space_change_sensitive\n", package["problem.yaml"].decode())
        data = sorted(path for path in package if path.startswith("data/") and path.endswith(".in"))
        self.assertEqual(data[0].split("/")[1], "sample")
        self.assertEqual(len(data), len(self.inputs))
        ordered = sorted(data, key=lambda path: path.split("/")[-1])
        for path, given, answer in zip(ordered, self.inputs, self.answers):
            self.assertEqual(package[path], given)
            self.assertEqual(package[path[:-3] + ".ans"], answer)
        self.assertEqual(sorted(p for p in package if p.startswith("submissions/wrong_answer/")),
                         ["submissions/wrong_answer/" + name for name in WRONG])
        self.assertIn("submissions/accepted/model.cpp", package)

    def test_kattis_validator_takes_exactly_the_exercises_inputs(self):
        validator = os.path.join(self.work, "validate")
        subprocess.run(["c++", "-O2", "-o", validator,
                        os.path.join(self.all, "kattis/diagonala/input_validators/validate/validate.cpp")], check=True)
        accepted = self.inputs + [b"0", b"-2147483648\n", b"1\n+0"]
        refused = [b"", b"11", b"2 1 1 1", b"2 1 1 1 1 1", b"1 x", b"1 2147483648", b"1 1.5", b"1 --1"]
        for given in accepted + refused:
            status = subprocess.run([validator], input=given).returncode
            self.assertEqual(status, 42 if given in accepted else 43, given)

    def test_same_tests_give_the_same_bytes(self):
        again = os.path.join(self.work, "again")
        self.assertEqual(judge("--write", "all", again).returncode, 0)
        self.assertEqual(files_of(again), self.files)

    def test_a_teachers_own_cases(self):
        cases = os.path.join(self.work, "cases.txt")
        with open(cases, "w") as file:
            file.write("# two of mine\n3 0 0 1 0 1 0 1 0 0\n\n  1 7   # one element\n")
        target = os.path.join(self.work, "mine")
        self.assertEqual(judge("--cases", cases, "--write", "folder", target).returncode, 0)
        written = files_of(target)
        self.assertEqual(written["1.in"], b"3 0 0 1 0 1 0 1 0 0\n")
        self.assertEqual(written["2.in"], b"1 7\n")
        self.assertEqual(written["2.ok"], reference(b"1 7\n"))
        self.assertNotIn("3.in", written)


class Refused(unittest.TestCase):
    """One line on standard error, status 2, and nothing written."""

    def setUp(self):
        self.work = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def cases_file(self, text):
        path = os.path.join(self.work, f"cases{len(os.listdir(self.work))}.txt")
        with open(path, "w") as file:
            file.write(text)
        return path

    def test_each_refusal(self):
        full = os.path.join(self.work, "full")
        os.mkdir(full)
        open(os.path.join(full, "mine.txt"), "w").close()
        target = os.path.join(self.work, "out")
        table = [
            (["--write", "moodle", target], "format necunoscut: moodle"),
            (["--write", "folder", full], "nu este gol"),
            (["--write", "folder", os.path.join(self.work, "no", "out")], "nu exista dosarul"),
            (["--cases", os.path.join(self.work, "none.txt"), "--write", "folder", target], "nu pot citi"),
            (["--cases", self.cases_file("1 1\n2 1 x 1 1\n"), "--write", "vpl", target], "linia 2: nu este un numar"),
            (["--cases", self.cases_file("11\n"), "--write", "vpl", target], "linia 1: ordinul este mai mare"),
            (["--cases", self.cases_file("2 1 1 1\n"), "--write", "vpl", target], "linia 1: ordinul 2 cere 4"),
            (["--cases", self.cases_file("1 2147483648\n"), "--write", "vpl", target], "linia 1: nu este un numar"),
            (["--frobnicate"], "optiune necunoscuta: --frobnicate"),
            (["--compare", "loose", "x"], "comparatie necunoscuta: loose"),
        ]
        for words, said in table:
            with self.subTest(words=words):
                ran = judge(*words)
                self.assertEqual(ran.returncode, 2)
                self.assertEqual(ran.stdout, b"")
                lines = ran.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("diagonala-judge: ") and said in lines[0], lines[0])
                self.assertFalse(os.path.exists(target))
                self.assertEqual(os.listdir(full), ["mine.txt"])
        self.assertEqual(sorted(name for name in os.listdir(self.work) if not name.startswith("cases")), ["full"])

    def test_without_the_reference_beside_it(self):
        alone = os.path.join(self.work, "diagonala-judge")
        shutil.copy(JUDGE, alone)
        ran = subprocess.run([alone, "--write", "folder", os.path.join(self.work, "out")], capture_output=True)
        self.assertEqual(ran.returncode, 2)
        self.assertIn(b"nu gasesc diagonala", ran.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "out")))

    def test_without_room_for_a_run(self):
        ran = judge(os.path.join(EXERCISE, "model.cpp"),
                    env={**os.environ, "TMPDIR": os.path.join(self.work, "none")})
        self.assertEqual(ran.returncode, 2)
        self.assertEqual(ran.stderr, b"diagonala-judge: nu pot face un dosar temporar pentru rulari\n")

    @unittest.skipIf(os.geteuid() == 0, "root writes anywhere")
    def test_a_folder_that_cannot_be_written(self):
        locked = os.path.join(self.work, "locked")
        os.mkdir(locked, 0o500)
        ran = judge("--write", "folder", os.path.join(locked, "out"))
        self.assertEqual(ran.returncode, 2)
        self.assertEqual(os.listdir(locked), [])

    def test_an_empty_folder_is_written(self):
        empty = os.path.join(self.work, "empty")
        os.mkdir(empty)
        self.assertEqual(judge("--write", "vpl", empty).returncode, 0)
        self.assertEqual(os.listdir(empty), ["vpl_evaluate.cases"])


def report_of(program, text):
    """The part of the report that is about `program`."""
    start = text.index("Programul " + program)
    end = text.find("\nProgramul ", start + 1)
    return text[start:end if end >= 0 else len(text)]


class Judged(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.csv = os.path.join(cls.work, "clasa.csv")
        programs = [os.path.join(EXERCISE, "model.cpp")] + [os.path.join(EXERCISE, "wrong", name) for name in WRONG]
        cls.ran = judge("--csv", cls.csv, *programs)
        cls.report = cls.ran.stdout.decode()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_model_answer_passes_every_test(self):
        part = report_of(os.path.join(EXERCISE, "model.cpp"), self.report)
        self.assertIn("Total: 100 puncte", part)
        self.assertNotIn("Raspuns gresit", part)

    def test_each_wrong_answer_fails_a_test_and_shows_where(self):
        self.assertEqual(self.ran.returncode, 1)
        for name in WRONG:
            with self.subTest(name=name):
                part = report_of(os.path.join(EXERCISE, "wrong", name), self.report)
                points = int(re.search(r"Total: (\d+) puncte", part).group(1))
                self.assertLess(points, 100)
                self.assertIn("Primul test picat: ", part)
                self.assertIn("Prima diferenta: linia ", part)

    def test_class_table_and_csv(self):
        table = self.report[self.report.index("Clasa:"):].splitlines()
        self.assertEqual(len(table), 2 + 1 + len(WRONG))
        self.assertRegex(table[2], r"^model\.cpp +100  -$")
        with open(self.csv) as csv:
            rows = csv.read().splitlines()
        self.assertEqual(rows[0], "program,puncte,primul_test_picat")
        self.assertEqual(rows[1], "model.cpp,100,")
        self.assertIn("ordinea_testelor.cpp,94,5 (ordin-0)", rows)

    def test_first_difference_of_a_final_line_break(self):
        part = report_of(os.path.join(EXERCISE, "wrong", "ultimul_mesaj_cu_endl.cpp"), self.report)
        shown = part[part.index("Prima diferenta"):]
        self.assertEqual(shown.rstrip("\n") + "\n",
                         'Prima diferenta: linia 2, coloana 46\n'
                         '  asteptat: "...lor au si valori diferite de 0"\n'
                         '  primit:   "...lor au si valori diferite de 0\\n"\n'
                         '                                              ^\n'
                         'Iesirea programului continua dupa sfarsitul celei asteptate.\n')


class Script:
    """A program that writes `output` whatever its input, as a shell script."""

    def __init__(self, folder, name, output):
        self.path = os.path.join(folder, name)
        with open(self.path, "w") as script:
            script.write("#!/bin/sh\ncat >/dev/null\nprintf '%s' '" + output.replace("'", "'\\''") + "'\n")
        os.chmod(self.path, stat.S_IRWXU)


class Compared(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.cases = os.path.join(self.work, "cases.txt")
        with open(self.cases, "w") as file:
            file.write("1 1\n")
        self.right = reference(b"1 1\n").decode()

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_each_comparison(self):
        trailing = self.right.replace("\n", " \t\n") + "\n\n"
        prompts = "n=x=\n" + self.right.split("=")[-1]
        table = [("exact", trailing, False), ("blanks", trailing, True), ("blanks", prompts, False),
                 ("verdicts", prompts, True), ("verdicts", self.right.replace("1\n", "0\n"), False),
                 ("exact", self.right, True)]
        for number, (comparison, output, passes) in enumerate(table):
            with self.subTest(comparison=comparison, output=output):
                program = Script(self.work, f"p{number}", output).path
                ran = judge("--cases", self.cases, "--compare", comparison, program)
                self.assertEqual(ran.returncode, 0 if passes else 1, ran.stdout.decode())
                self.assertIn(f"comparat {comparison} ", ran.stdout.decode())

    def test_bytes_made_visible(self):
        output = self.right.replace("ordin ", "ordin\t\r\x01", 1)
        ran = judge("--cases", self.cases, Script(self.work, "p", output).path)
        self.assertIn('Prima diferenta: linia 1, coloana 28\n'
                      '  asteptat: "Matricea patratica de ordin a[1][1]=Toate elementele de p..."\n'
                      '  primit:   "Matricea patratica de ordin\\t\\r\\x01a[1][1]=Toate elementele de..."\n'
                      '                                        ^\n', ran.stdout.decode())

    def test_an_output_that_ends_early(self):
        ran = judge("--cases", self.cases, Script(self.work, "p", self.right[:30]).path)
        self.assertIn("se termina aici, mai devreme decat cea asteptata", ran.stdout.decode())


class Misbehaving(unittest.TestCase):
    """Untrusted programs: each judged within the time limit and a second,
    none of their processes left behind."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="judged-")
        cls.cases = os.path.join(cls.work, "cases.txt")
        with open(cls.cases, "w") as file:
            file.write("1 1\n")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def built(self, name):
        program = os.path.join(self.work, name)
        subprocess.run(["cc", "-O2", "-o", program, os.path.join(FIXTURES, name + ".c")], check=True)
        return program

    def left_behind(self, program):
        running = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink(f"/proc/{pid}/exe").startswith(program):
                    running.append(pid)
            except OSError:
                pass
        return running

    def test_each_is_judged_and_ended(self):
        table = [("sleeps", "Timp depasit"), ("starts_a_sleeper", "Raspuns gresit"), ("floods", "Iesire prea mare"),
                 ("crashes", "Eroare la executare"), ("exits_3", "Eroare la executare"),
                 ("closes_output", "Raspuns gresit")]
        for name, verdict in table:
            with self.subTest(name=name):
                program = self.built(name)
                started = time.monotonic()
                ran = judge("--cases", self.cases, "--time-limit", "1", program)
                took = time.monotonic() - started
                self.assertEqual(ran.returncode, 1)
                self.assertRegex(ran.stdout.decode(), r"\n +1  linia-1 +" + verdict + " ")
                self.assertLess(took, 1 + 1 + 0.5)  # the limit, a second, and the reference's run
                self.assertEqual(self.left_behind(program), [])

    def test_a_source_that_does_not_compile_and_the_next(self):
        ran = judge("--cases", self.cases, os.path.join(FIXTURES, "does_not_compile.cpp"),
                    os.path.join(EXERCISE, "model.cpp"))
        said = ran.stdout.decode()
        self.assertEqual(ran.returncode, 1)
        self.assertIn("Eroare de compilare\n  ", said)
        self.assertIn("does_not_compile.cpp", said)
        self.assertIn("Total: 100 puncte", report_of(os.path.join(EXERCISE, "model.cpp"), said))


WINE_JUDGE = os.environ.get("DIAGONALA_JUDGE_UNDER_WINE")


@unittest.skipUnless(WINE_JUDGE, "DIAGONALA_JUDGE_UNDER_WINE names no Windows judge to run under wine")
class UnderWine(unittest.TestCase):
    """The Windows judge, under wine, judging Windows programs: the model
    answer, and programs that misbehave, each ended with what it started."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.cases = os.path.join(cls.work, "cases.txt")
        with open(cls.cases, "w") as file:
            file.write("1 1\n")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def built(self, source):
        name = os.path.splitext(os.path.basename(source))[0]
        program = os.path.join(self.work, name + ".exe")
        compiler = "x86_64-w64-mingw32-g++" if source.endswith(".cpp") else "x86_64-w64-mingw32-gcc"
        subprocess.run([compiler, "-O2", "-static", "-o", program, source], check=True)
        return program

    def judged(self, *words):
        return subprocess.run(["wine", WINE_JUDGE, *words], capture_output=True, timeout=120, cwd=self.work)

    def test_the_model_answer(self):
        ran = self.judged(self.built(os.path.join(EXERCISE, "model.cpp")))
        self.assertEqual(ran.returncode, 0, ran.stdout.decode())
        self.assertIn("Total: 100 puncte", ran.stdout.decode())

    def test_each_misbehaving_program(self):
        # No crash here: wine, in a prefix made by wineboot as CI makes it,
        # starts its debugger for an unhandled exception whatever the error
        # mode says, and the program is then judged "Timp depasit".
        table = [("sleeps.c", "Timp depasit"), ("starts_a_sleeper_windows.c", "Raspuns gresit"),
                 ("floods.c", "Iesire prea mare"), ("exits_3.c", "Eroare la executare")]
        for source, verdict in table:
            with self.subTest(source=source):
                program = self.built(os.path.join(FIXTURES, source))
                started = time.monotonic()
                ran = self.judged("--cases", self.cases, "--time-limit", "1", program)
                self.assertEqual(ran.returncode, 1)
                self.assertRegex(ran.stdout.decode().replace("\r", ""), r"\n +1  linia-1 +" + verdict + " ")
                self.assertLess(time.monotonic() - started, 1 + 1 + 5)  # and wine's own start
                # wine's own process for an ended one goes a moment later
                for _ in range(30):
                    left = subprocess.run(["pgrep", "-f", os.path.basename(program)], capture_output=True)
                    if not left.stdout:
                        break
                    time.sleep(0.1)
                self.assertEqual(left.stdout, b"", "left running")


class Documented(unittest.TestCase):
    """The sessions of docs/teachers.md: "$ cat FILE" gives a file, and a
    judged class is run with ana.cpp the model answer and bogdan.cpp the
    answer that ends its last line; times may differ, nothing else."""

    def test_the_document_shows_what_the_judge_does(self):
        with open(os.path.join(SOURCE, "docs", "teachers.md")) as document:
            lines = document.read().split("\n")
        blocks, block = [], None
        for line in lines:
            if line.startswith("    $ "):
                block = [line[4:]]
                blocks.append(block)
            elif block is not None and (line.startswith("    ") or line == ""):
                block.append(line[4:])
            else:
                block = None
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, True)
        shutil.copy(os.path.join(EXERCISE, "model.cpp"), os.path.join(work, "ana.cpp"))
        shutil.copy(os.path.join(EXERCISE, "wrong", "ultimul_mesaj_cu_endl.cpp"), os.path.join(work, "bogdan.cpp"))
        judged = 0
        for command, *shown in blocks:
            while shown and shown[-1] == "":
                shown.pop()
            words = command[2:].split()
            if words[0] == "cat":
                with open(os.path.join(work, words[1]), "w") as file:
                    file.write("\n".join(shown) + "\n")
                continue
            self.assertEqual(words[0], "diagonala-judge", command)
            ran = subprocess.run([JUDGE, *words[1:]], cwd=work, capture_output=True)
            times = re.compile(r"\d+\.\d\d s")
            self.assertEqual(times.sub("0.00 s", ran.stdout.decode()), "\n".join(shown) + "\n")
            judged += 1
        self.assertEqual(judged, 1)


if __name__ == "__main__":
    unittest.main()
