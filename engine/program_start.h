#pragma once

#include <QApplication>

#include <optional>
#include <string>

// What a start has to settle before the window opens, so that a bad start ends cleanly and a run
// leaves no trace: the program takes no arguments; without a display the toolkit's message ends
// it with status 1 rather than an abort and a core file; outside a desktop session no D-Bus
// daemon is launched that would outlive the program; and no session manager brings it back at
// the next login.
class ProgramStart
{
public:
    // The status of a start with arguments, as usual for wrong use of a command.
    static constexpr int kRefusedStatus = 2;
    // The status when the toolkit finds no display or no usable platform.
    static constexpr int kNoDesktopStatus = 1;

    ProgramStart(int argc, char *argv[]);
    ProgramStart(const ProgramStart &) = delete;
    ProgramStart &operator=(const ProgramStart &) = delete;

    // Empty when the program may start; otherwise the one line that says why it does not.
    const std::string &Refusal() const { return m_refusal; }

    // Starts the toolkit, with the program's name alone; ends the program with the toolkit's own
    // message and kNoDesktopStatus when the toolkit cannot set itself up.
    void StartToolkit();

private:
    std::string m_program;
    std::string m_refusal;
    int m_toolkitArgc = 1;
    char *m_toolkitArgv[2] = {nullptr, nullptr};
    std::optional<QApplication> m_application;
};
