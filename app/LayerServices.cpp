/*
 * Installs the document prompts, the one service set up here.
 */
#include "app/LayerServices.h"

#include "app/ShellPrompts.h"

void InstallLayerServices()
{
    InstallDocPrompts();
}
