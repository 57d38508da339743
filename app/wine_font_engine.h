#pragma once

namespace kerbwise {

// Under Wine, Windows' own font engine draws no text in a line edit, the cell editor among
// them; FreeType's does. Chooses that one when this Windows program runs under Wine, before
// the application starts, unless the user named a platform.
void UseFreeTypeUnderWine();

}  // namespace kerbwise
