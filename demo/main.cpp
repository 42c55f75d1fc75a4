#include "app/AppMain.h"
#include "demo/DemoScreenshots.h"

// The application with the demo's screenshots and walks (scripts/demo).
int main(int argc, char** argv)
{
    return AppMain::run(argc, argv, &DemoScreenshots::schedule);
}
