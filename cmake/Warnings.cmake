# Our own code builds with these warnings; the framework's module sources keep their own flags.
add_library(keelmark_warnings INTERFACE)
target_compile_options(keelmark_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter)

# The chain depends on NaN checks (std::isfinite); fast-math would compile them away.
add_compile_options(-fno-fast-math)
