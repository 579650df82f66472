select 1 from dual;
select *
  from dual
;
select 'a;
b;' from dual;
select q'[it's; ok]' from dual;
