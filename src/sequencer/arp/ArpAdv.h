#pragma once

/** The advanced arpeggiator: rates and modes, patterns, slots, the engine and its bank. */
#include "sequencer/arp/ArpBankState.h"
#include "sequencer/arp/ArpEngine.h"
#include "sequencer/arp/ArpFiles.h"
