#include "second_test.h"
#include "test_window.h"

int main()
{
    return RunTest(SecondTest(), MORVELA_DESKTOP_ID);
}
