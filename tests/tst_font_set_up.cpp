#include "font_set_up.h"

#include <QDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <optional>

#include <sched.h>
#include <sys/resource.h>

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

// Rows in this order: loading the configuration takes milliseconds only the first time, so the
// helper of the second row is still at work when the threads are counted.
void TestFontSetUp::helperOnlyWithCoresToSpare_data()
{
    QTest::addColumn<bool>("oneCore");
    QTest::addColumn<bool>("addressSpaceLimited");
    QTest::newRow("one core") << true << false;
    QTest::newRow("every core, address space limited") << false << true;
    QTest::newRow("every core the process may use") << false << false;
}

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

    const int before = ThreadCount();
    FontSetUp fonts;
    const int during = ThreadCount();
    fonts.Wait();
    QCOMPARE(during - before, CPU_COUNT(&cores) > 1 && !addressSpaceLimited ? 1 : 0);
    QCOMPARE(ThreadCount(), before);
}

QTEST_APPLESS_MAIN(TestFontSetUp)
#include "tst_font_set_up.moc"
