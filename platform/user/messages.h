// Windows and messages in one include: message numbers and records, window
// handles, message queues with window timers, the queue clock, and broadcasts
// to the windows of every program of this system.
#pragma once

#include "user/broadcast.h"
#include "user/clock.h"
#include "user/message_types.h"
#include "user/queue.h"
#include "user/window.h"
