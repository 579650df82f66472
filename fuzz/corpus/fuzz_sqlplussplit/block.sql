declare
  n number;
begin
  /* a ; comment */ null;
end;
/
insert into t values (1);
commit;
