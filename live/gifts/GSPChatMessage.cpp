#include "live/gifts/GSPChatMessage.h"
