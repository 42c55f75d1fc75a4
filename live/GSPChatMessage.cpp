#include "live/GSPChatMessage.h"
