#pragma once

// The language of every window text, fixed when the launcher opens.
enum class UiLanguage : int { English = 0, Chinese = 1 };
