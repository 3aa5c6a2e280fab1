#include "program_start.h"
#include "second_test.h"

int main(int argc, char *argv[])
{
    return RunTest(SecondTest(), MORVELA_DESKTOP_ID, argc, argv);
}
