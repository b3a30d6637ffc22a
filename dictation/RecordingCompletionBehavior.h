#pragma once

// Where a dictation's text goes once it is recognised.
enum class RecordingCompletionBehavior {
    inject, // typed into the application that had focus
    toast,  // shown in a toast
};
