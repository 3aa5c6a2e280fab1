#include "second_test.h"
#include "test_window.h"

int main(int argc, char *argv[])
{
    return RunTest(SecondTest(), MORVELA_DESKTOP_ID, argc, argv);
}
