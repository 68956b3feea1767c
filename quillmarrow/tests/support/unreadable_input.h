#pragma once
#include "guarded_pipe.h"

#include <cstddef>
#include <memory>
#include <string>

// What a reader of whole files must refuse without waiting or reading it.
enum class UnreadableInput { Pipe, LinkToPipe, Oversized };

constexpr UnreadableInput kUnreadableInputs[] = {UnreadableInput::Pipe, UnreadableInput::LinkToPipe,
                                                 UnreadableInput::Oversized};

const char* NameOf(UnreadableInput kind);

// Puts at path, replacing what is there: a guarded pipe, a link to one
// (path + ".pipe"), or a sparse file that starts like a GIF and is one byte
// larger than bound, making its folder. The pipe's guard, none for the
// file. Throws when it cannot.
std::unique_ptr<GuardedPipe> PutUnreadableInput(UnreadableInput kind, const std::string& path, size_t bound);

// What a whole read says of it, with the bound in the reader's words ("64
// MiB").
std::string WhyUnreadable(UnreadableInput kind, const std::string& bound);
