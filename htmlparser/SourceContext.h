#pragma once
// TSourceContext: the character cursor over an HTML text or a selector.
