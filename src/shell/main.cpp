#include "mdlmain.h"
#include "setupcommand.h"

int main(int argc, char *argv[])
{
    if (mdlSetup::fnIsSetupCommand(argc, argv))
        return mdlSetup::fnRunSetupCommand(argc, argv);
    return mdlMain::Main(argc, argv);
}
