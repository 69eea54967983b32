#pragma once
// The tokenizer: a whole HTML text into a flat list of tokens.
