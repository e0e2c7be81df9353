// A Unix terminal through libedit, when standard input and output both are
// one. The editor draws the prompt and the typed line itself, so the program
// never has to guess what the screen shows: a paste reads as lines typed one
// after another, each after its prompt, and the arrow keys edit and historyCommand.
// Lines are remembered for this run only, since the program keeps no state
// between runs.
#include "libedit.h"
#include "output.h"
#include "reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

const bool terminalEditsLines = true;

namespace
{

const char *editorPrompt;
Libedit call; // libedit, linked in or opened (libedit.h)

// Lines are remembered for Up and Down, at most this many.
constexpr int linesRemembered = 100;

// The keys of the history move by no lines: an argument of 0 (the digit ends
// the sequence), then Up.
const char *const stayKeys[] = {"\\e[9;0", "\\e[9;P"};
const char stay[] = "\x1b[9;0\x1b[9;P";

const char *editorShowsPrompt(EditLine *)
{
    return editorPrompt;
}

// Ctrl-D: on an empty line the end of input, as at the terminal without the
// editor (which would write "^D" first), otherwise it deletes under the cursor.
unsigned char endOrDelete(EditLine *line, int)
{
    const LineInfo *typed = call.line(line);
    if (typed->buffer == typed->lastchar)
        return CC_EOF;
    if (typed->cursor == typed->lastchar)
        return CC_ERROR;
    call.cursor(line, 1);
    call.deleteString(line, 1);
    return CC_REFRESH;
}

class Editor : public Medium
{
  public:
    bool start()
    {
        if (!bindLibedit(call))
            return false;
        // A terminal that the system does not know gets libedit's dumb
        // settings, and nothing but the dialogue on the screen: its complaint
        // about the missing entry goes nowhere.
        FILE *quiet = std::fopen("/dev/null", "w");
        editor = call.init("diagonala", stdin, stdout, quiet ? quiet : stderr);
        if (editor)
            call.set(editor, EL_SETFP, 2, stderr);
        if (quiet)
            std::fclose(quiet);
        typedLines = call.historyInit();
        if (!editor || !typedLines)
            return false;
        HistEvent event;
        call.historyCommand(typedLines, &event, H_SETSIZE, linesRemembered);
        call.set(editor, EL_HIST, call.historyCommand, typedLines);
        call.set(editor, EL_PROMPT, editorShowsPrompt);
        call.set(editor, EL_EDITOR, "emacs");
        call.set(editor, EL_SIGNAL, 1); // Ctrl-C and Ctrl-Z restore the terminal
        // Tab separates values, completes nothing.
        call.set(editor, EL_BIND, "^I", "ed-insert", nullptr);
        call.set(editor, EL_ADDFN, "diagonala-end-or-delete", "End of input or delete",
                 endOrDelete);
        call.set(editor, EL_BIND, "^D", "diagonala-end-or-delete", nullptr);
        // Home, End and Delete as the common terminals send them, whatever
        // TERM says; libedit itself binds ESC [ H, ESC O H, ESC [ F and ESC O F.
        const char *keys[][2] = {{"\\e[1~", "ed-move-to-beg"},
                                 {"\\e[7~", "ed-move-to-beg"},
                                 {"\\e[4~", "ed-move-to-end"},
                                 {"\\e[8~", "ed-move-to-end"},
                                 {"\\e[3~", "ed-delete-next-char"}};
        for (auto &key : keys)
            call.set(editor, EL_BIND, key[0], key[1], nullptr);
        call.source(editor, nullptr); // a person's ~/.editrc may rebind keys
        // A move through history by no lines, on keys that no terminal sends
        // (see readLine()); bound after ~/.editrc, in whichever keymap it chose
        // (bind -v starts afresh with vi's).
        call.set(editor, EL_BIND, stayKeys[0], "ed-argument-digit", nullptr);
        call.set(editor, EL_BIND, stayKeys[1], "ed-prev-history", nullptr);
        return true;
    }

    // The editor has shown only the lines it read: the rest of a paste, still
    // with the terminal, goes unseen.
    bool dropTypedAhead() override
    {
        tcflush(STDIN_FILENO, TCIFLUSH);
        return true;
    }

    // The editor draws the prompt, in front of the next line it reads.
    void showPrompt(std::string_view prompt) override { shown = prompt; }

    // The editor draws the prompt and the line, through a stream of its own
    // that must not overtake what the program has written.
    long readLine(char *, const char *&bytes) override
    {
        output::flush();
        editorPrompt = shown.c_str();
        int count;
        for (;;) {
            // The terminal stops echoing before the prompt shows, not only at
            // the first key, so that no key typed at the prompt is echoed
            // twice.
            call.set(editor, EL_PREP_TERM, 1);
            // Down from the newest line brings back the line that was being
            // edited when Up was first pressed, which libedit keeps from one
            // line to the next: a line nobody answered. A history move by no
            // lines leaves the fresh line as it is and keeps it instead;
            // unlike Up and Down pushed as keys, it cannot fail, so it never
            // rings the bell, even with no history yet.
            call.push(editor, stay);
            bytes = call.gets(editor, &count);
            if (bytes || count >= 0 || errno != EINTR)
                break;
            // A signal interrupted the read: it is read again, the prompt
            // drawn afresh on a line of its own.
            output::write("\n");
            output::flush();
        }
        shown = ""; // drawn once: a read that goes on draws none
        if (!bytes)
            return count < 0 ? -1 : 0;
        remember(bytes, static_cast<std::size_t>(count));
        return count;
    }

  private:
    // A line with something in it is kept for Up, without its line breaks.
    void remember(const char *line, std::size_t count)
    {
        if (std::strspn(line, " \t\n") >= count)
            return;
        while (count > 0 && line[count - 1] == '\n')
            count--;
        char *kept = static_cast<char *>(std::malloc(count + 1));
        if (!kept)
            return;
        std::memcpy(kept, line, count);
        kept[count] = '\0';
        HistEvent event;
        call.historyCommand(typedLines, &event, H_ENTER, kept);
        std::free(kept);
    }

    Label shown; // the prompt to draw in front of the next line
    EditLine *editor = nullptr;
    History *typedLines = nullptr; // of this run, for Up and Down
};

Editor editor;

} // namespace

Medium *startLineEditor()
{
    return editor.start() ? &editor : nullptr;
}
