#pragma once

namespace kx::news {

// Which bulletin a pass writes: Ascii is "News.Asc", Ansi is "News.Ans".
enum class BulletinMode { Ascii, Ansi };

}  // namespace kx::news
