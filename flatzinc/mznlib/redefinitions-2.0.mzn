% Minimum, maximum and the reified clause, taken natively.
predicate array_int_maximum(var int: m, array [int] of var int: x);
predicate array_int_minimum(var int: m, array [int] of var int: x);
predicate bool_clause_reif(array [int] of var bool: as, array [int] of var bool: bs, var bool: b);
