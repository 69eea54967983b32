#pragma once
// The tag reader: the text of one tag token into a tag element.
