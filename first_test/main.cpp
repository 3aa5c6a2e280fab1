#include "first_test.h"
#include "test_window.h"

int main()
{
    return RunTest(FirstTest(), MORVELA_DESKTOP_ID);
}
