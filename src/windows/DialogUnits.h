#pragma once

// Forms are laid out in dialog units, as their templates give them.
constexpr int DialogX(int units)
{
    return units * 3 / 2;
}

constexpr int DialogY(int units)
{
    return units * 13 / 8;
}
