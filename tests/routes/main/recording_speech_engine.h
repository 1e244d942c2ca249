#pragma once
// The recording speech engine lives with the shared test support.

#include "support/recording_speech_engine.h"
