// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "font_set_up.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>

namespace {

int ThreadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// Runs the process on the given cores until it goes out of scope.
class Cores
{
public:
    explicit Cores(const cpu_set_t &cores)
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        m_ok = sched_setaffinity(0, sizeof cores, &cores) == 0;
    }
    ~Cores() { sched_setaffinity(0, sizeof m_before, &m_before); }
    bool Ok() const { return m_ok; }

private:
    cpu_set_t m_before;
    bool m_ok = false;
};

// Sets a soft limit on the address space until it goes out of scope: the highest one short of
// none, which any finite limit stands for and which takes nothing from the process.
class AddressSpaceLimit
{
public:
    AddressSpaceLimit()
    {
        getrlimit(RLIMIT_AS, &m_before);
        rlimit limited = m_before;
        limited.rlim_cur = RLIM_INFINITY - 1;
        m_ok = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_before); }
    bool Ok() const { return m_ok; }

private:
    rlimit m_before{};
    bool m_ok = false;
};

// The bytes written to a pipe that no one has read yet.
int Unread(int fd)
{
    int count = -1;
    ioctl(fd, FIONREAD, &count);
    return count;
}

// A file descriptor, closed at the latest when it goes out of scope.
struct Pipe
{
    explicit Pipe(int descriptor) : fd(descriptor) {}
    ~Pipe() { Close(); }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    void Close() const
    {
        if (fd >= 0)
            close(std::exchange(fd, -1));
    }
    mutable int fd;
};

} // namespace

class TestFontSetUp : public QObject
{
    Q_OBJECT

private slots:
    void helperOnlyWithCoresToSpare_data();
    void helperOnlyWithCoresToSpare();
    // An application's font database ends the configuration when it goes; here is none.
    void cleanupTestCase() { FcFini(); }
};

void TestFontSetUp::helperOnlyWithCoresToSpare_data()
{
    QTest::addColumn<bool>("oneCore");
    QTest::addColumn<bool>("addressSpaceLimited");
    QTest::newRow("one core") << true << false;
    QTest::newRow("every core, address space limited") << false << true;
    QTest::newRow("every core the process may use") << false << false;
}

// The configuration file is a pipe that this test fills only once the threads are counted: a
// helper loading the configuration waits on it meanwhile, however fast or loaded the machine, and
// whichever row ran before (each starts without a configuration).
void TestFontSetUp::helperOnlyWithCoresToSpare()
{
    QFETCH(bool, oneCore);
    QFETCH(bool, addressSpaceLimited);
    cpu_set_t cores;
    QVERIFY(sched_getaffinity(0, sizeof cores, &cores) == 0);
    if (oneCore) {
        const int current = sched_getcpu();
        CPU_ZERO(&cores);
        CPU_SET(current, &cores);
    }
    const Cores scope(cores);
    QVERIFY(scope.Ok());
    std::optional<AddressSpaceLimit> limit;
    if (addressSpaceLimited) {
        limit.emplace();
        QVERIFY(limit->Ok());
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(mkfifo(path.constData(), 0600) == 0);
    // Held open for reading and writing, which waits for no other end: a helper's opening to read
    // finds a writer there however late it comes, until the helper has read the configuration.
    const Pipe pipe(open(path.constData(), O_RDWR));
    QVERIFY(pipe.fd >= 0);
    FcFini();
    QVERIFY(setenv("FONTCONFIG_FILE", path.constData(), 1) == 0);

    const int before = ThreadCount();
    FontSetUp fonts;
    const int during = ThreadCount();
    const QByteArray config = "<?xml version=\"1.0\"?><fontconfig></fontconfig>";
    QCOMPARE(write(pipe.fd, config.constData(), config.size()), config.size());
    // Once a helper has read the configuration, the end of the file tells it there is no more.
    if (during > before)
        QTRY_COMPARE(Unread(pipe.fd), 0);
    pipe.Close();
    fonts.Wait();
    unsetenv("FONTCONFIG_FILE");
    QCOMPARE(during - before, CPU_COUNT(&cores) > 1 && !addressSpaceLimited ? 1 : 0);
    // The kernel may list a joined thread a moment longer.
    QTRY_COMPARE(ThreadCount(), before);
}

QTEST_APPLESS_MAIN(TestFontSetUp)
#include "tst_font_set_up.moc"
