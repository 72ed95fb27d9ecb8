// replaced by the math library
